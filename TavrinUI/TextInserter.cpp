#include "TavrinUI/TextInserter.h"

#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

QString leftInTheText(const QString& sentence, const QString& abbreviation)
{
    return sentence + QStringLiteral(" The abbreviation ") + abbreviation + QStringLiteral(" was left in the text.");
}

} // namespace

QCoro::Task<std::expected<void, InsertionError>> TextInserter::insert(QString text, qsizetype cursorMoves,
                                                                      bool viaEngine, EngineAction action,
                                                                      std::optional<InsertionDevice::WindowID> target) const
{
    return run(*this, std::move(text), cursorMoves, viaEngine, std::move(action), target);
}

QCoro::Task<std::expected<void, InsertionError>> TextInserter::run(TextInserter self, QString text,
                                                                   qsizetype cursorMoves, bool viaEngine,
                                                                   EngineAction action,
                                                                   std::optional<InsertionDevice::WindowID> target)
{
    InsertionDevice& device = *self.device;
    if (!device.isTrusted())
        co_return std::unexpected(InsertionError::needsAccessibility());
    if (target && device.activeWindow() != target)
        device.activate(*target);
    co_await self.pause(self.timing.focusDelay);
    if (!co_await self.waitForModifiers(self.clock->monotonicNow() + self.timing.modifierTimeout))
        co_return std::unexpected(InsertionError::modifiersHeld());

    const ClipboardSnapshot saved = device.snapshot();
    device.writeText(text);
    // Checked at the last moment: a paste into another window than the one
    // the user searched for could land anywhere, even in a terminal.
    if (target && device.activeWindow() != target)
        co_return std::unexpected(InsertionError::focusLost());
    device.pressPaste();

    if (viaEngine) {
        co_await self.pause(self.timing.pasteSettle);
        device.restore(saved);
        if (!co_await self.waitForModifiers(self.clock->monotonicNow() + self.timing.modifierTimeout))
            co_return std::unexpected(
                InsertionError::engine(leftInTheText(QStringLiteral("A modifier key is still down."), text)));
        const CommandOutcome<void> expanded = co_await action();
        if (!expanded)
            co_return std::unexpected(InsertionError::engine(leftInTheText(AppModel::message(expanded.error()), text)));
        co_return {};
    }

    if (cursorMoves >= 1) {
        co_await self.pause(self.timing.cursorSettle);
        device.pressLeftArrow(int(cursorMoves));
    }
    co_await self.pause(self.timing.pasteSettle);
    device.restore(saved);
    co_return {};
}

QCoro::Task<> TextInserter::pause(std::chrono::milliseconds duration) const
{
    if (duration.count() <= 0)
        co_return;
    co_await clock->sleep(duration, {});
}

QCoro::Task<bool> TextInserter::waitForModifiers(std::chrono::nanoseconds deadline) const
{
    while (device->modifierKeysDown()) {
        if (clock->monotonicNow() >= deadline)
            co_return false;
        co_await pause(timing.modifierPoll);
    }
    co_return true;
}

} // namespace tavrin
