/*
 * Paints an application's picture in a fixed square, choosing at each paint between the icon and
 * the symbol by whether the icon is null. ofEntry() returns such a null icon when it finds
 * nothing, so its result can be passed straight in and the symbol steps in by itself.
 */
#include "TavrinUI/Views/Apps/AppIcon.h"

#include "Platform/AppEntry.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

AppIcon::AppIcon(QIcon icon, QString symbol, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_symbol(std::move(symbol))
    , m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName(QString());
}

QIcon AppIcon::ofEntry(const AppEntry& entry)
{
    if (entry.icon.isEmpty())
        return {};
    // A path that names no file gives a null icon and is not tried as a theme name.
    if (QDir::isAbsolutePath(entry.icon))
        return QFileInfo(entry.icon).isFile() ? QIcon(entry.icon) : QIcon();
    return QIcon::fromTheme(entry.icon);
}

void AppIcon::setPicture(QIcon icon, QString symbol)
{
    m_icon = std::move(icon);
    m_symbol = std::move(symbol);
    // The new picture is read only when painting, so a repaint has to be asked for.
    update();
}

void AppIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect square(0, 0, m_size, m_size);
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, square);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(square, 0.22 * m_size, 0.22 * m_size);
    painter.fillPath(shape, ViewStyle::secondary(palette()));
    // At size 26 the symbol is 13 wide and starts at (26 - 13) / 2 = 6 from the left and the top.
    // It is made for the screen's pixel ratio to stay sharp.
    const int symbolSize = m_size / 2;
    const QPixmap symbol = tintedSymbol(m_symbol, Qt::white, symbolSize, devicePixelRatioF());
    painter.drawPixmap(QRect((m_size - symbolSize) / 2, (m_size - symbolSize) / 2, symbolSize, symbolSize), symbol);
}

} // namespace tavrin
