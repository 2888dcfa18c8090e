#pragma once

#include <cstdlib>
#include <memory>

namespace tavrin {

// A reply of the X server as xcb hands it over, freed with the pointer.
struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};

template<typename Reply>
using XcbReply = std::unique_ptr<Reply, FreeXcbReply>;

} // namespace tavrin
