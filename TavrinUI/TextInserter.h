#pragma once

#include "EspansoCLI/CommandError.h"
#include "Platform/InsertionDevice.h"
#include "TavrinUI/InsertionError.h"
#include "TavrinUI/InsertionTiming.h"
#include "TavrinUI/ModelClock.h"

#include <QCoro/QCoroTask>
#include <expected>
#include <functional>
#include <memory>

namespace tavrin {

// Puts a text into the program in front through the clipboard: saves the
// clipboard, writes the text, presses Ctrl+V, moves the cursor back when
// asked and gives the old clipboard back unless someone else wrote to it
// meanwhile. In engine mode the text is an abbreviation, and after the paste
// the caller's action has Espanso expand it. Every wait is a sleep of the
// clock, which never blocks the GUI thread. Copies share the device and the
// clock; each insertion runs on a copy of its own.
struct TextInserter {
    using EngineAction = std::function<QCoro::Task<CommandOutcome<void>>()>;

    std::shared_ptr<InsertionDevice> device;
    std::shared_ptr<ModelClock> clock;
    InsertionTiming timing;

    // With a target window, that window is given the focus back first, and
    // nothing is pressed unless it still has it right before the paste (the
    // text then stays on the clipboard). The action runs only in engine
    // mode, after the paste, at most once.
    QCoro::Task<std::expected<void, InsertionError>> insert(QString text, qsizetype cursorMoves, bool viaEngine,
                                                            EngineAction action,
                                                            std::optional<InsertionDevice::WindowID> target = {}) const;

    // Sleeps for the duration; zero or less returns at once, and a sleep
    // that ends early counts as done.
    QCoro::Task<> pause(std::chrono::milliseconds duration) const;
    // Looks at the modifier keys until they are up (true) or the monotonic
    // deadline has passed with them still down (false), once per poll.
    QCoro::Task<bool> waitForModifiers(std::chrono::nanoseconds deadline) const;

private:
    static QCoro::Task<std::expected<void, InsertionError>> run(TextInserter self, QString text, qsizetype cursorMoves,
                                                                bool viaEngine, EngineAction action,
                                                                std::optional<InsertionDevice::WindowID> target);
};

} // namespace tavrin
