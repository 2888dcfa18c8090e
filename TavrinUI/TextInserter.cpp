/*
 * Runs an insertion as one chain of waits: focus, modifier keys, the paste or the rounds of
 * typing, then either the engine's action or the cursor moves. The saved clipboard travels through
 * run() as an optional that is filled only by a paste, and later steps take it as the sign that
 * there is something to wait for and give back. Failures before any text went in say so by their
 * kind; once an abbreviation is in, the engine errors also tell the user that it is still there.
 */
#include "TavrinUI/TextInserter.h"

#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

QString leftInTheText(const QString& sentence, const QString& abbreviation)
{
    // The sentence brings its own full stop: with ":hi", "A modifier key is still down." becomes
    // "A modifier key is still down. The abbreviation :hi was left in the text."
    return sentence + QStringLiteral(" The abbreviation ") + abbreviation + QStringLiteral(" was left in the text.");
}

} // namespace

QCoro::Task<std::expected<void, InsertionError>> TextInserter::insert(QString text, qsizetype cursorMoves,
                                                                      bool viaEngine, EngineAction action,
                                                                      std::optional<InsertionDevice::WindowID> target,
                                                                      InsertionMethod method) const
{
    // The coroutine is static and takes the inserter by value, so its frame owns the copy. A
    // member coroutine would keep only a pointer to this object, which may be gone before the
    // first wait ends.
    return run(*this, std::move(text), cursorMoves, viaEngine, std::move(action), target, method);
}

QCoro::Task<std::expected<void, InsertionError>> TextInserter::run(TextInserter self, QString text,
                                                                   qsizetype cursorMoves, bool viaEngine,
                                                                   EngineAction action,
                                                                   std::optional<InsertionDevice::WindowID> target,
                                                                   InsertionMethod method)
{
    InsertionDevice& device = *self.device;
    if (!device.isTrusted())
        co_return std::unexpected(InsertionError::needsAccessibility());
    // Whether the window really came to the front is not checked here; the focus tests right
    // before each key press decide that.
    if (target && device.activeWindow() != target)
        device.activate(*target);
    co_await self.pause(self.timing.focusDelay);
    // A modifier still held from the user's own shortcut would combine with the keys pressed next
    // and turn them into other commands. The time allowed starts after the focus delay.
    if (!co_await self.waitForModifiers(self.clock->monotonicNow() + self.timing.modifierTimeout))
        co_return std::unexpected(InsertionError::modifiersHeld());

    // The clipboard to give back after a paste; typing never touches it.
    std::optional<ClipboardSnapshot> saved;
    if (method.kind == InsertionMethod::Kind::paste) {
        std::expected<ClipboardSnapshot, InsertionError> pasted = self.paste(text, method.shortcut, target);
        if (!pasted)
            co_return std::unexpected(pasted.error());
        saved = std::move(*pasted);
    } else if (const std::expected<void, InsertionError> typed = co_await self.type(text, target); !typed) {
        co_return typed;
    }

    if (viaEngine) {
        // The engine path gives the clipboard back before the action runs, and ignores
        // cursorMoves. Without the pause, a program slow to paste would read the old clipboard
        // instead of the abbreviation.
        if (saved) {
            co_await self.pause(self.timing.pasteSettle);
            device.restore(*saved);
        }
        // The user may have pressed a modifier again since the first wait, so this one gets a full
        // timeout of its own.
        if (!co_await self.waitForModifiers(self.clock->monotonicNow() + self.timing.modifierTimeout))
            co_return std::unexpected(
                InsertionError::engine(leftInTheText(QStringLiteral("A modifier key is still down."), text)));
        const CommandOutcome<void> expanded = co_await action();
        if (!expanded)
            co_return std::unexpected(InsertionError::engine(leftInTheText(AppModel::message(expanded.error()), text)));
        co_return {};
    }

    if (cursorMoves >= 1) {
        // A pasting program inserts the text some time after the key press;
        // typed keys are read in order.
        if (saved)
            co_await self.pause(self.timing.cursorSettle);
        // When the focus is gone the arrows are skipped, as they would move the cursor in another
        // window, but the insertion still counts as done because the text went in.
        if (!self.hasLostFocus(target))
            device.pressLeftArrow(int(cursorMoves));
    }
    if (saved) {
        // This wait comes on top of cursorSettle, so the program has had both by the time the old
        // clipboard returns.
        co_await self.pause(self.timing.pasteSettle);
        device.restore(*saved);
    }
    co_return {};
}

std::expected<ClipboardSnapshot, InsertionError> TextInserter::paste(const QString& text, QKeyCombination shortcut,
                                                                     std::optional<InsertionDevice::WindowID> target) const
{
    // The snapshot has to come before writeText, which replaces what it saves. On lost focus it is
    // dropped unused, which leaves the text on the clipboard for the user to paste.
    ClipboardSnapshot saved = device->snapshot();
    device->writeText(text);
    // Checked at the last moment: a paste into another window than the one
    // the user searched for could land anywhere, even in a terminal.
    if (hasLostFocus(target))
        return std::unexpected(InsertionError::focusLost());
    device->pressPaste(shortcut);
    return saved;
}

QCoro::Task<std::expected<void, InsertionError>> TextInserter::type(QString text,
                                                                    std::optional<InsertionDevice::WindowID> target) const
{
    // Counts the UTF-16 units already typed. If the device manages 6 of 10 in the first round and
    // 4 in the second, it goes 0, 6, 10; an empty text ends at once as a success.
    qsizetype done = 0;
    while (done < text.size()) {
        if (hasLostFocus(target)) {
            // The whole text goes to the clipboard, not just the rest, even when part of it was
            // typed.
            device->writeText(text);
            co_return std::unexpected(
                done == 0 ? InsertionError::focusLost()
                          : InsertionError::typingStopped(QStringLiteral(
                                "Another window took the focus, so only part of the text was typed. The text is on the clipboard.")));
        }
        const qsizetype typed = device->typeText(QStringView(text).sliced(done));
        // Keys typed on spare keys are read by the mapping of the moment the
        // window reads them: it is kept until then.
        co_await pause(timing.pasteSettle);
        // Done before the result is looked at, so that the mapping also comes back after a round
        // that typed nothing.
        device->restoreKeyboard();
        // A round without progress has to end the loop, or it would repeat forever with the same
        // rest.
        if (typed <= 0) {
            device->writeText(text);
            co_return std::unexpected(InsertionError::typingStopped(
                done == 0 ? QStringLiteral("The keyboard has no free key to type this text with, so nothing was typed. "
                                           "The text is on the clipboard.")
                          : QStringLiteral("The keyboard has no free key for the rest of the text, so only part of it "
                                           "was typed. The text is on the clipboard.")));
        }
        done += typed;
    }
    co_return {};
}

bool TextInserter::hasLostFocus(std::optional<InsertionDevice::WindowID> target) const
{
    // Without a target no focus counts as lost, and the text goes to whichever window is in front.
    return target && device->activeWindow() != target;
}

QCoro::Task<> TextInserter::pause(std::chrono::milliseconds duration) const
{
    if (duration.count() <= 0)
        co_return;
    // An empty stop token can never ask for a stop, so nothing cancels an insertion through this
    // sleep.
    co_await clock->sleep(duration, {});
}

QCoro::Task<bool> TextInserter::waitForModifiers(std::chrono::nanoseconds deadline) const
{
    // The keys are looked at before the deadline, so keys that are already up give true even with
    // a timeout of zero. The poll interval must be above zero: pause() would otherwise return at
    // once and the loop would hold the thread until the deadline.
    while (device->modifierKeysDown()) {
        if (clock->monotonicNow() >= deadline)
            co_return false;
        co_await pause(timing.modifierPoll);
    }
    co_return true;
}

} // namespace tavrin
