#pragma once

#include "Platform/RunningApplications.h"

namespace tavrin {

// Running applications for tests: the windows it is given.
class FakeRunningApplications final : public RunningApplications {
public:
    QList<Window> shown;

    QList<Window> windows() const override { return shown; }
};

} // namespace tavrin
