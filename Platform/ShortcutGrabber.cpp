/*
 * Hands a press to the stored handler, or drops it when none is set.
 */
#include "Platform/ShortcutGrabber.h"

namespace tavrin {

void ShortcutGrabber::reportPress(QKeyCombination combination) const
{
    if (m_pressHandler)
        m_pressHandler(combination);
}

} // namespace tavrin
