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
    if (m_ownChangeCount != m_changeCount)
        return;
    clipboard = saved;
    ++m_changeCount;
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

void FakeInsertionDevice::pressPaste()
{
    calls.append(QStringLiteral("paste"));
}

void FakeInsertionDevice::pressLeftArrow(int times)
{
    calls.append(QStringLiteral("left %1").arg(times));
}

void FakeInsertionDevice::activate(WindowID window)
{
    calls.append(QStringLiteral("activate %1").arg(window));
    focusedWindow = window;
}

} // namespace tavrin
