/*
 * Sends commands to Espanso and brings the main window or a given item into view. The four
 * commands differ only in the client method and the paused flag they pass to controlEngine, which
 * runs the method, records the result and then refreshes the status.
 */
#include "TavrinUI/AppModel.h"

#include "Platform/PlatformWords.h"
#include "SnippetModel/UnicodeText.h"

#include <QPointer>

namespace tavrin {

QCoro::Task<> AppModel::pauseExpansions()
{
    return controlEngine(&EspansoClient::disable, true);
}

QCoro::Task<> AppModel::resumeExpansions()
{
    return controlEngine(&EspansoClient::enable, false);
}

QCoro::Task<> AppModel::restartEngine()
{
    return controlEngine(&EspansoClient::restart, false);
}

QCoro::Task<> AppModel::startEngine()
{
    return controlEngine(&EspansoClient::startService, false);
}

QCoro::Task<> AppModel::controlEngine(EngineCommand command, bool isPausedAfter)
{
    if (!m_client) {
        setEngineMessage(QStringLiteral("Espanso wasn't found on %1.").arg(PlatformWords::thisMac));
        co_return;
    }
    QPointer<AppModel> self(this);
    // The client is copied because m_client may change while the command runs.
    const EspansoClient client = *m_client;
    // A default stop token has no source, so the command can't be cancelled from here.
    const CommandOutcome<void> outcome = co_await (client.*command)(std::stop_token {});
    if (!self)
        co_return;
    if (outcome) {
        setEngineMessage(std::nullopt);
        // Set before the refresh, which learns from the client only whether Espanso runs; it
        // clears the flag again if it doesn't.
        isPaused = isPausedAfter;
    } else {
        setEngineMessage(message(outcome.error()));
    }
    // This also runs after a failure, so the status shown rests on a new answer and not on the
    // command's result.
    co_await refreshEngineStatus();
}

QString AppModel::message(const CommandError& error)
{
    switch (error.kind) {
    case CommandError::Kind::launchFailed: return QStringLiteral("The espanso program couldn't be started.");
    case CommandError::Kind::timedOut: return QStringLiteral("Espanso didn't answer in time.");
    case CommandError::Kind::failed:
        // The first line with text is shown: "\nno service\n" becomes "Espanso: no service".
        // Without one, the general sentence is used.
        for (const QString& line : UnicodeText::splitLines(error.text)) {
            if (!line.isEmpty())
                return QStringLiteral("Espanso: ") + line;
        }
        break;
    case CommandError::Kind::unexpectedOutput:
    case CommandError::Kind::outputTooLarge:
    case CommandError::Kind::cancelled:
    case CommandError::Kind::processError: break;
    }
    return QStringLiteral("Espanso reported an error.");
}

void AppModel::showMainWindow()
{
    if (openWindow)
        openWindow(QStringLiteral("main"));
}

void AppModel::reveal(const Snippet::ID& id)
{
    const SnippetSet* set = setContaining(id.file);
    if (!set)
        return;
    // The ID is copied because saveNow may reload the sets and leave set dangling.
    const QString setID = set->id;
    // The open item is committed first; a refused save doesn't stop the reveal.
    saveNow();
    if (!m_searchText.isEmpty())
        setSearchText(QString());
    // Selecting the set selects its first item; the wanted one replaces it.
    setSelectedSetID(setID);
    setSelectedSnippetID(id);
    showMainWindow();
}

void AppModel::handleReopen(bool hasVisibleWindows)
{
    wasReopened = true;
    if (!hasVisibleWindows)
        showMainWindow();
}

} // namespace tavrin
