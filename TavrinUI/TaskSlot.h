#pragma once

#include <optional>
#include <stop_token>

namespace tavrin {

// Where the model holds one of its tasks (the pending autosave, the running
// reload confirmation): a task started into the slot asks the one before it
// to stop, and so does the end of the model. A task watches the token it was
// given and tells the slot when it has ended.
class TaskSlot {
public:
    TaskSlot() = default;
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;
    ~TaskSlot() { cancel(); }

    // Asks the held task to stop; the token of the task that takes its place.
    std::stop_token replace();
    // Asks the held task to stop; the slot is then empty.
    void cancel();
    // The task of that token has ended; a task that was replaced meanwhile
    // changes nothing.
    void finished(const std::stop_token& token);
    // A task was started and has neither ended nor been asked to stop.
    bool isRunning() const { return m_source.has_value(); }

private:
    std::optional<std::stop_source> m_source;
};

} // namespace tavrin
