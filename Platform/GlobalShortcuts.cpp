/*
 * Binds named actions to global key combinations. The settings keep the user's choices, m_entries
 * keeps each name's default, action, held combination and last error, and the grabber does the
 * actual grabbing. Setting an action, accepting a new shortcut or declaring a name that already
 * has an action leads to hold(), which brings the grabber in line with the wanted combination. A
 * press returns through the handler set in the constructor to run(), which finds the entry that
 * holds it.
 */
#include "Platform/GlobalShortcuts.h"

#include <QKeySequence>
#include <QSettings>

namespace tavrin {

namespace {

constexpr Qt::KeyboardModifiers shortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QString keyOf(const QString& name)
{
    return QStringLiteral("globalShortcuts/") + name;
}

// The keypad and group-switch flags name no key the user holds.
QKeyCombination normalized(QKeyCombination combination)
{
    // Ctrl with keypad 5 becomes plain Ctrl+5, so the equality tests on combinations see the two
    // as one.
    return QKeyCombination(combination.keyboardModifiers() & shortcutModifiers, combination.key());
}

bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

bool GlobalShortcuts::isModifierOrLock(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return key == Qt::Key(0);
    }
}

GlobalShortcuts::GlobalShortcuts(std::unique_ptr<ShortcutGrabber> grabber, QSettings& settings)
    : m_grabber(std::move(grabber))
    , m_settings(settings)
{
    m_grabber->setPressHandler([this](QKeyCombination pressed) { run(pressed); });
}

GlobalShortcuts::~GlobalShortcuts()
{
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.held)
            m_grabber->release(*entry.held);
    }
    // The handler captures this, so it is removed before the members it uses are destroyed.
    m_grabber->setPressHandler({});
}

void GlobalShortcuts::declare(const QString& name, std::optional<QKeyCombination> defaultShortcut)
{
    Entry& entry = m_entries[name];
    entry.defaultShortcut = defaultShortcut ? std::optional(normalized(*defaultShortcut)) : std::nullopt;
    // Without an action nothing is grabbed yet; setAction does it later. The two calls may come in
    // either order, since each creates the entry if needed.
    if (entry.action)
        (void)hold(entry, shortcut(name));
}

std::expected<void, GlobalShortcutError> GlobalShortcuts::setAction(const QString& name, Action action)
{
    Entry& entry = m_entries[name];
    entry.action = std::move(action);
    return hold(entry, shortcut(name));
}

std::optional<QKeyCombination> GlobalShortcuts::shortcut(const QString& name) const
{
    const auto entry = m_entries.constFind(name);
    const std::optional<QKeyCombination> fallback =
        entry == m_entries.cend() ? std::nullopt : entry->defaultShortcut;
    const QVariant stored = m_settings.value(keyOf(name));
    if (!stored.isValid())
        return fallback;
    const QString text = stored.toString();
    // Empty text is what setShortcut stores for "no shortcut", so it overrides the default, while
    // a missing key falls back on it.
    if (text.isEmpty())
        return std::nullopt;
    // A choice that no longer reads as one key combination (edited by hand,
    // or written by a later version) counts as no choice.
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // "Ctrl+K, Ctrl+S" reads as two combinations and so gives the default.
    if (sequence.count() != 1 || isModifierOrLock(sequence[0].key()))
        return fallback;
    return normalized(sequence[0]);
}

std::expected<void, GlobalShortcutError> GlobalShortcuts::setShortcut(const QString& name,
                                                                       std::optional<QKeyCombination> shortcut)
{
    if (shortcut) {
        shortcut = normalized(*shortcut);
        // A refusal returns before the settings or the held combination change.
        if (const std::optional<GlobalShortcutError> refusal = refusalOf(name, *shortcut))
            return std::unexpected(*refusal);
    }
    // The choice is stored before the grab is tried, so it stays the wanted shortcut even when
    // hold() fails; the failure is then kept in the entry's error.
    m_settings.setValue(keyOf(name), shortcut ? QKeySequence(*shortcut).toString(QKeySequence::PortableText)
                                              : QString());
    return hold(m_entries[name], shortcut);
}

std::optional<GlobalShortcutError> GlobalShortcuts::registrationError(const QString& name) const
{
    const auto entry = m_entries.constFind(name);
    return entry == m_entries.cend() ? std::nullopt : entry->error;
}

std::optional<QString> GlobalShortcuts::registrationProblem(const QString& name) const
{
    const std::optional<GlobalShortcutError> error = registrationError(name);
    if (!error)
        return std::nullopt;
    // An entry with an error holds nothing, so the wanted combination is looked up instead of the
    // held one.
    const std::optional<QKeyCombination> refused = shortcut(name);
    return refused ? error->message(*refused) : error->message();
}

std::optional<QKeyCombination> GlobalShortcuts::heldShortcut(const QString& name) const
{
    const auto entry = m_entries.constFind(name);
    return entry == m_entries.cend() ? std::nullopt : entry->held;
}

QString GlobalShortcuts::displayText(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

QString GlobalShortcuts::keyText(QKeyCombination combination)
{
    return QKeySequence(QKeyCombination(combination.key())).toString(QKeySequence::NativeText);
}

// Gives up a combination that is no longer wanted, then grabs the new one. Afterwards an entry
// never has both a held combination and an error; after a failed grab the old combination is not
// taken back.
std::expected<void, GlobalShortcutError> GlobalShortcuts::hold(Entry& entry, std::optional<QKeyCombination> shortcut)
{
    if (entry.held && entry.held != shortcut) {
        m_grabber->release(*entry.held);
        entry.held.reset();
    }
    entry.error.reset();
    // A combination still held here is the wanted one, so it is not grabbed twice. Having no
    // action or no combination counts as success.
    if (!entry.action || !shortcut || entry.held)
        return {};
    // One combination runs one action: a name's default may meet a choice
    // stored for another name.
    for (const Entry& other : std::as_const(m_entries)) {
        // The entry can't match itself, since it holds nothing at this point.
        if (other.held == shortcut) {
            entry.error = GlobalShortcutError {GlobalShortcutError::Kind::alreadyAssigned};
            return std::unexpected(*entry.error);
        }
    }
    const std::expected<void, GlobalShortcutError> grabbed = m_grabber->grab(*shortcut);
    if (grabbed)
        entry.held = shortcut;
    else
        entry.error = grabbed.error();
    return grabbed;
}

std::optional<GlobalShortcutError> GlobalShortcuts::refusalOf(const QString& name, QKeyCombination shortcut) const
{
    if (isModifierOrLock(shortcut.key()))
        return GlobalShortcutError {GlobalShortcutError::Kind::unsupportedKey};
    const Qt::KeyboardModifiers chordModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift alone is not enough: Shift+A is refused, while Shift+F5 passes as a function key.
    if (!(shortcut.keyboardModifiers() & chordModifiers) && !isFunctionKey(shortcut.key()))
        return GlobalShortcutError {GlobalShortcutError::Kind::needsModifier};
    for (auto other = m_entries.cbegin(); other != m_entries.cend(); ++other) {
        // Compares with what other names want, not what they hold, so a declared name without an
        // action still keeps its combination. The name itself is skipped, so choosing its current
        // shortcut again is allowed.
        if (other.key() != name && this->shortcut(other.key()) == shortcut)
            return GlobalShortcutError {GlobalShortcutError::Kind::alreadyAssigned};
    }
    return std::nullopt;
}

void GlobalShortcuts::run(QKeyCombination pressed) const
{
    for (const Entry& entry : m_entries) {
        if (entry.held == pressed && entry.action) {
            // A copy: the action may replace itself or change the shortcuts.
            const Action action = entry.action;
            action();
            // Returning at once also ends the walk over m_entries, which the action may have
            // changed.
            return;
        }
    }
}

} // namespace tavrin
