#pragma once

#include "EspansoCLI/CommandRunner.h"

namespace tavrin {

// The runner the application uses: each program runs through QProcess in a
// process group of its own, reads the null device as its standard input and
// has its two output streams collected whole, up to 16 MiB of standard output
// and 1 MiB of standard error, while a clock on the boot clock races it.
// A time-out, a cancellation or output over a limit tears the whole group
// down: SIGTERM, then SIGKILL 0.2 seconds later (at once for what is left when
// the program itself has ended); the run returns only after the program ended.
// Keeps no state: runs share nothing and may overlap.
class ProcessRunner final : public CommandRunner {
public:
    static constexpr qsizetype standardOutputLimit = 16 * 1024 * 1024;
    static constexpr qsizetype standardErrorLimit = 1024 * 1024;
    static constexpr std::chrono::milliseconds teardownGrace {200};

    QCoro::Task<CommandOutcome<CommandResult>> run(QString executable, QStringList arguments,
        std::optional<EnvironmentVariables> environment, Seconds timeout,
        std::stop_token cancellation = {}) override;
};

} // namespace tavrin
