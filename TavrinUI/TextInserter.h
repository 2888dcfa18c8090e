#pragma once

#include "EspansoCLI/CommandError.h"
#include "Platform/InsertionDevice.h"
#include "TavrinUI/InsertionError.h"
#include "TavrinUI/InsertionMethod.h"
#include "TavrinUI/InsertionTiming.h"
#include "TavrinUI/ModelClock.h"

#include <QCoro/QCoroTask>
#include <expected>
#include <functional>
#include <memory>

namespace tavrin {

// Puts a text into the program in front, the way the insertion method
// says. A paste saves the clipboard, writes the text, presses the paste
// shortcut, moves the cursor back when asked and gives the old clipboard
// back unless someone else wrote to it meanwhile. Typing leaves the
// clipboard alone: it types the text, waits for the window to read the keys
// and gives the keyboard its mapping back, in as many rounds as the
// keyboard's spare keys need, then moves the cursor back. In engine mode the
// text is an abbreviation, and after it went in the caller's action has
// Espanso expand it. Every wait is a sleep of the clock, which never blocks
// the GUI thread. Copies share the device and the clock; each insertion runs
// on a copy of its own.
struct TextInserter {
    using EngineAction = std::function<QCoro::Task<CommandOutcome<void>>()>;

    std::shared_ptr<InsertionDevice> device;
    std::shared_ptr<ModelClock> clock;
    InsertionTiming timing;

    // With a target window, that window is given the focus back first, and
    // nothing is pressed unless it still has it right before the paste, each
    // round of typing and the cursor moves (the text then stays on the
    // clipboard). The action runs only in engine mode, after the text went
    // in, at most once.
    QCoro::Task<std::expected<void, InsertionError>> insert(QString text, qsizetype cursorMoves, bool viaEngine,
                                                            EngineAction action,
                                                            std::optional<InsertionDevice::WindowID> target = {},
                                                            InsertionMethod method = {}) const;

    // Sleeps for the duration; zero or less returns at once, and a sleep
    // that ends early counts as done.
    QCoro::Task<> pause(std::chrono::milliseconds duration) const;
    // Looks at the modifier keys until they are up (true) or the monotonic
    // deadline has passed with them still down (false), once per poll.
    QCoro::Task<bool> waitForModifiers(std::chrono::nanoseconds deadline) const;

private:
    static QCoro::Task<std::expected<void, InsertionError>> run(TextInserter self, QString text, qsizetype cursorMoves,
                                                                bool viaEngine, EngineAction action,
                                                                std::optional<InsertionDevice::WindowID> target,
                                                                InsertionMethod method);
    // Pastes the text; the saved clipboard waits for the restore.
    std::expected<ClipboardSnapshot, InsertionError> paste(const QString& text, QKeyCombination shortcut,
                                                           std::optional<InsertionDevice::WindowID> target) const;
    QCoro::Task<std::expected<void, InsertionError>> type(QString text,
                                                          std::optional<InsertionDevice::WindowID> target) const;
    bool hasLostFocus(std::optional<InsertionDevice::WindowID> target) const;
};

} // namespace tavrin
