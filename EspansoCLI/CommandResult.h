#pragma once

#include <QString>
#include <functional>

namespace tavrin {

// The outcome of one finished run of an outside program. A non-zero status is
// no failure here: the caller judges it.
struct CommandResult {
    // The exit status; 128 plus the signal number when a signal ended the
    // program (SIGTERM gives 143, SIGKILL 137).
    qint32 exitCode = 0;
    QString standardOutput;
    QString standardError;

    bool succeeded() const { return exitCode == 0; }

    bool operator==(const CommandResult& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::CommandResult> {
    size_t operator()(const tavrin::CommandResult& result) const;
};
