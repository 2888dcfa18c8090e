#pragma once

#include <cstdlib>
#include <memory>

namespace tavrin {

// A reply of the X server as xcb hands it over, freed with the pointer.
struct FreeX11Reply {
    void operator()(void* reply) const { std::free(reply); }
};
template<typename Reply>
using X11Reply = std::unique_ptr<Reply, FreeX11Reply>;

} // namespace tavrin
