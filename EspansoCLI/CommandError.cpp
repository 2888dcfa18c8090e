/*
 * Builds, words and compares the reasons why a run failed. Each factory sets only the fields its
 * kind uses and leaves the others at their defaults. The message and the comparison both switch on
 * the kind and read no field that kind leaves unset, so a new kind needs a case in both.
 */
#include "EspansoCLI/CommandError.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

CommandError CommandError::launchFailed(QString description)
{
    return {Kind::launchFailed, std::move(description)};
}

CommandError CommandError::timedOut(double seconds)
{
    return {Kind::timedOut, {}, seconds};
}

CommandError CommandError::failed(qint32 exitCode, QString message)
{
    // The values follow the order of the struct's fields; the 0 fills seconds, which stands before
    // exitCode.
    return {Kind::failed, std::move(message), 0, exitCode};
}

CommandError CommandError::unexpectedOutput(QString output)
{
    return {Kind::unexpectedOutput, std::move(output)};
}

CommandError CommandError::outputTooLarge()
{
    return {Kind::outputTooLarge};
}

CommandError CommandError::cancelled()
{
    return {Kind::cancelled};
}

CommandError CommandError::processError(QString description)
{
    return {Kind::processError, std::move(description)};
}

QString CommandError::message() const
{
    switch (kind) {
    case Kind::launchFailed:
        return QStringLiteral("The program couldn't be started (%1).").arg(text);
    case Kind::timedOut:
        // The default number format drops trailing zeros, so 30.0 reads as "30" and 2.5 as "2.5".
        return QStringLiteral("The program didn't finish within %1 seconds.").arg(seconds);
    case Kind::failed:
        // The status is named only when there is no message: failed(2, {}) gives "The program
        // ended with exit status 2."
        if (!text.isEmpty())
            return text;
        return QStringLiteral("The program ended with exit status %1.").arg(exitCode);
    case Kind::unexpectedOutput:
        return QStringLiteral("The program's output couldn't be read.");
    case Kind::outputTooLarge:
        return QStringLiteral("The program printed more than can be read.");
    case Kind::cancelled:
        return QStringLiteral("The program was stopped because its task was cancelled.");
    case Kind::processError:
        return QStringLiteral("Running the program failed (%1).").arg(text);
    }
    return {};
}

bool CommandError::operator==(const CommandError& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::launchFailed:
    case Kind::unexpectedOutput:
    case Kind::processError:
        return equalTexts(text, other.text);
    case Kind::timedOut:
        // The doubles are compared exactly, with no tolerance.
        return seconds == other.seconds;
    case Kind::failed:
        return exitCode == other.exitCode && equalTexts(text, other.text);
    case Kind::outputTooLarge:
    case Kind::cancelled:
        return true;
    }
    return false;
}

} // namespace tavrin
