/*
 * Stands in for clipboard, keyboard and focus with plain members, and notes most actions in
 * `calls`. Two numbers tell whose the clipboard is: m_changeCount grows with each change made
 * through the methods here, and m_ownChangeCount holds its value after the last writeText().
 * restore() puts saved contents back only while the two are equal, so a copy made elsewhere in
 * between survives.
 */
#include "Platform/FakeInsertionDevice.h"

namespace tavrin {

void FakeInsertionDevice::copyElsewhere(ClipboardSnapshot contents)
{
    clipboard = std::move(contents);
    ++m_changeCount;
}

ClipboardSnapshot FakeInsertionDevice::plainText(const QString& text)
{
    return {{{QStringLiteral("text/plain"), text.toUtf8()}}};
}

QString FakeInsertionDevice::shortcutText(QKeyCombination shortcut)
{
    QString text;
    const Qt::KeyboardModifiers modifiers = shortcut.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("Meta+");
    const int key = shortcut.key();
    // Qt's codes for these keys equal their ASCII values, so Key_V (0x56) gives "V" directly.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return text + QChar(key);
    if (key == Qt::Key_Insert)
        return text + QStringLiteral("Insert");
    return text + QStringLiteral("0x") + QString::number(key, 16);
}

void FakeInsertionDevice::requestAccess()
{
    calls.append(QStringLiteral("requestAccess"));
}

ClipboardSnapshot FakeInsertionDevice::snapshot() const
{
    calls.append(QStringLiteral("snapshot"));
    return clipboard;
}

void FakeInsertionDevice::restore(const ClipboardSnapshot& saved)
{
    calls.append(QStringLiteral("restore"));
    // After a first writeText() both are 1; copyElsewhere() then makes the count 2, and the
    // clipboard is left alone. Without a write the optional is empty and equals no number.
    if (m_ownChangeCount != m_changeCount)
        return;
    clipboard = saved;
    ++m_changeCount;
    // The write is used up, so a second restore() changes nothing.
    m_ownChangeCount.reset();
}

void FakeInsertionDevice::writeText(const QString& text)
{
    calls.append(QStringLiteral("write ") + text);
    clipboard = plainText(text);
    m_ownChangeCount = ++m_changeCount;
}

std::optional<QString> FakeInsertionDevice::readString() const
{
    for (const ClipboardSnapshot::Format& format : clipboard.formats) {
        if (format.type == QLatin1String("text/plain"))
            return QString::fromUtf8(format.bytes);
    }
    return std::nullopt;
}

void FakeInsertionDevice::pressPaste(QKeyCombination shortcut)
{
    calls.append(QStringLiteral("paste ") + shortcutText(shortcut));
}

qsizetype FakeInsertionDevice::typeText(QStringView text)
{
    // With a typeLimit of 3, "hello" is typed as "hel" and 3 is returned; min() keeps first()
    // within a shorter text.
    const QStringView typed = typeLimit ? text.first(std::min(text.size(), *typeLimit)) : text;
    if (!typed.isEmpty())
        calls.append(QStringLiteral("type ") + typed.toString());
    return typed.size();
}

void FakeInsertionDevice::restoreKeyboard()
{
    calls.append(QStringLiteral("keyboard back"));
}

std::optional<WindowIdentity> FakeInsertionDevice::identity(WindowID window) const
{
    const auto found = identities.constFind(window);
    return found == identities.cend() ? std::nullopt : std::optional(*found);
}

void FakeInsertionDevice::pressLeftArrow(int times)
{
    calls.append(QStringLiteral("left %1").arg(times));
}

void FakeInsertionDevice::activate(WindowID window)
{
    calls.append(QStringLiteral("activate %1").arg(window));
    // activeWindow() still answers with focusThief while that is set.
    focusedWindow = window;
}

} // namespace tavrin
