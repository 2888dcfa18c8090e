/*
 * Walks the child widgets of a window that is already on screen and describes the ones whose text
 * or edges do not fit. Each visible child is measured against its own minimum size hint and then
 * against the area that boundsOf picks for it. Findings go through one local function, which keeps
 * a set of reported widgets so that a clipped container does not also list its contents. The
 * sentences come back in the order in which the widgets were found.
 */
#include "tests/TavrinUI/Views/CutOffParts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QSet>

namespace tavrin::test {

namespace {

// The text is looked for in order: label or button text, then accessible name, then object name,
// so an icon button can still be told apart.
QString nameOf(const QWidget& widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    if (text.isEmpty())
        text = widget.accessibleName();
    if (text.isEmpty())
        text = widget.objectName();
    // Both values go into one arg call, which fills the places in a single pass, so a "%1" inside
    // a widget's text stays as it is.
    return QStringLiteral("%1 “%2”").arg(QString::fromLatin1(widget.metaObject()->className()), text.left(40));
}

// The area a widget must stay inside sideways: the viewport of the scroll
// area it is in, unless that area scrolls sideways, else its window. None
// when it can scroll out of sight.
const QWidget* boundsOf(const QWidget& widget)
{
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent->isWindow())
            return parent;
        // The test is one level up: content sits in the viewport, whose parent is the scroll area.
        // Scroll bars and the viewport itself fail this test and are measured against something
        // further out.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            return area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? parent : nullptr;
    }
    return nullptr;
}

} // namespace

QStringList cutOffParts(const QWidget& window)
{
    QStringList parts;
    QSet<const QWidget*> reported;
    const auto report = [&](const QWidget& widget, const QString& what) {
        // The search starts at the parent, so one widget can be reported twice, for its text and
        // for its place. It relies on findChildren listing a parent before its children.
        for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
            if (reported.contains(parent))
                return;
        }
        reported.insert(&widget);
        parts.append(nameOf(widget) + u' ' + what);
    };
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        // A toolbar too narrow for its buttons puts the rest behind an arrow.
        if (widget->objectName() == u"qt_toolbar_ext_button")
            report(*widget, QStringLiteral("hides buttons of the toolbar"));
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label && !label->wordWrap() && !label->text().isEmpty() && label->width() < label->minimumSizeHint().width())
            report(*widget, QStringLiteral("is %1 pixels wide of the %2 its text needs")
                                .arg(label->width())
                                .arg(label->minimumSizeHint().width()));
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
            button && !button->text().isEmpty() && button->width() < button->minimumSizeHint().width())
            report(*widget, QStringLiteral("is %1 pixels wide of the %2 its text needs")
                                .arg(button->width())
                                .arg(button->minimumSizeHint().width()));
        const QWidget* bounds = boundsOf(*widget);
        if (!bounds)
            continue;
        // QRect::right() is left plus width minus one. In bounds 100 wide, a widget at 0 with
        // width 100 ends at 99 and fits; with width 101 it ends at 100 and is reported.
        const QRect placed(widget->mapTo(bounds, QPoint(0, 0)), widget->size());
        if (placed.left() < 0 || placed.right() >= bounds->width())
            report(*widget, QStringLiteral("spans %1 to %2 of the %3 pixels of %4")
                                .arg(placed.left())
                                .arg(placed.right())
                                .arg(bounds->width())
                                .arg(nameOf(*bounds)));
    }
    return parts;
}

} // namespace tavrin::test
