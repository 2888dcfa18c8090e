#pragma once

#include "EspansoCLI/CommandError.h"
#include "EspansoCLI/CommandResult.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QStringList>
#include <chrono>
#include <optional>
#include <stop_token>

namespace tavrin {

using Seconds = std::chrono::duration<double>;

// The variables a program gets in place of Tavrin's own environment.
using EnvironmentVariables = QMap<QString, QString>;

// The one path by which Tavrin runs an outside program and waits for it.
// Awaited on the caller's thread (the GUI thread for the model), which stays
// responsive: the run suspends the caller, it never blocks it.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // Runs the program at an absolute path (no search of PATH) with these
    // arguments as they are (no shell). With an environment the program gets
    // exactly those variables; without one it inherits Tavrin's. A non-zero
    // exit status is a result, not a failure. Fails with launchFailed,
    // timedOut, outputTooLarge, cancelled (once the token asks to stop) or
    // processError.
    virtual QCoro::Task<CommandOutcome<CommandResult>> run(QString executable, QStringList arguments,
        std::optional<EnvironmentVariables> environment, Seconds timeout, std::stop_token cancellation = {})
        = 0;
};

} // namespace tavrin
