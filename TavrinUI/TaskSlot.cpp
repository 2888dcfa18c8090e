/*
 * Holds one stop source, whose presence is the whole state of the slot. Tokens compare equal when
 * they share a stop state, so a late finished() from a replaced task cannot empty the slot of its
 * successor.
 */
#include "TavrinUI/TaskSlot.h"

namespace tavrin {

std::stop_token TaskSlot::replace()
{
    cancel();
    m_source.emplace();
    return m_source->get_token();
}

void TaskSlot::cancel()
{
    // Tokens already handed out keep the stop state alive, so the task still sees the request
    // after the source is gone.
    if (m_source)
        m_source->request_stop();
    m_source.reset();
}

void TaskSlot::finished(const std::stop_token& token)
{
    if (m_source && m_source->get_token() == token)
        m_source.reset();
}

} // namespace tavrin
