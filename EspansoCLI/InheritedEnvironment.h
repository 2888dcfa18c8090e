#pragma once

#include "EspansoCLI/CommandRunner.h"

namespace tavrin {

// Tavrin's own environment, as a program started without an environment of
// its own would inherit it: the base to which a run adds its variables.
EnvironmentVariables inheritedEnvironment();

} // namespace tavrin
