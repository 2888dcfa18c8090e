/*
 * Refusals are checked only in grab(), so one set later leaves a combination already held in
 * place, and press() still reports it.
 */
#include "Platform/FakeShortcutGrabber.h"

namespace tavrin {

void FakeShortcutGrabber::refuse(QKeyCombination combination, GlobalShortcutError::Kind kind)
{
    m_refused.insert(combination.toCombined(), kind);
}

void FakeShortcutGrabber::press(QKeyCombination combination) const
{
    if (m_held.contains(combination))
        reportPress(combination);
}

std::expected<void, GlobalShortcutError> FakeShortcutGrabber::grab(QKeyCombination combination)
{
    // The refusal of everything comes first and hides the error chosen for a single combination.
    if (m_refusingAll)
        return std::unexpected(GlobalShortcutError {*m_refusingAll});
    if (const auto refused = m_refused.constFind(combination.toCombined()); refused != m_refused.cend())
        return std::unexpected(GlobalShortcutError {*refused});
    // A repeated grab succeeds without a second entry, so held() lists each combination once.
    if (!m_held.contains(combination))
        m_held.append(combination);
    return {};
}

void FakeShortcutGrabber::release(QKeyCombination combination)
{
    m_held.removeAll(combination);
}

} // namespace tavrin
