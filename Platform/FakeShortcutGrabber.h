#pragma once

#include "Platform/ShortcutGrabber.h"

#include <QHash>
#include <QList>
#include <optional>

namespace tavrin {

// A grabber for tests: holds combinations in a list, refuses chosen ones (or
// all, like a desktop without key grabs), and presses a combination as the
// user would in another application.
class FakeShortcutGrabber final : public ShortcutGrabber {
public:
    // Grabs of this combination fail with this error from now on.
    void refuse(QKeyCombination combination, GlobalShortcutError::Kind kind);
    // Every grab fails with this error from now on.
    void refuseAll(GlobalShortcutError::Kind kind) { m_refusingAll = kind; }

    // The combinations held now, in the order they were grabbed.
    const QList<QKeyCombination>& held() const { return m_held; }

    // Reaches the press handler only while the combination is held.
    void press(QKeyCombination combination) const;

    std::expected<void, GlobalShortcutError> grab(QKeyCombination combination) override;
    void release(QKeyCombination combination) override;

private:
    QList<QKeyCombination> m_held;
    QHash<int, GlobalShortcutError::Kind> m_refused;
    std::optional<GlobalShortcutError::Kind> m_refusingAll;
};

} // namespace tavrin
