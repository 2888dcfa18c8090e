#pragma once

#include <QString>
#include <expected>

namespace tavrin {

// Why running an outside program, or reading what it printed, failed.
struct CommandError {
    enum class Kind {
        launchFailed,     // the program can't be started (text: the system's description)
        timedOut,         // its time-out passed first (seconds: that time-out)
        failed,           // it ended with a non-zero status, or a request was refused
                          // before anything ran (exit code 0); text: the message
        unexpectedOutput, // it succeeded but its output is unreadable (text: the output or its beginning)
        outputTooLarge,   // standard output or standard error passed its limit
        cancelled,        // the caller cancelled the run
        processError,     // the system failed otherwise while the program ran (text: its description)
    };

    Kind kind = Kind::failed;
    QString text;
    double seconds = 0;
    qint32 exitCode = 0;

    static CommandError launchFailed(QString description);
    static CommandError timedOut(double seconds);
    static CommandError failed(qint32 exitCode, QString message);
    static CommandError unexpectedOutput(QString output);
    static CommandError outputTooLarge();
    static CommandError cancelled();
    static CommandError processError(QString description);

    // One sentence that says what went wrong; a failed run's message is
    // the program's own.
    QString message() const;

    bool operator==(const CommandError& other) const;
};

template<typename T>
using CommandOutcome = std::expected<T, CommandError>;

} // namespace tavrin
