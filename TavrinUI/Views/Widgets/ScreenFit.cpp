#include "TavrinUI/Views/Widgets/ScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace tavrin::ScreenFit {

namespace {

// The room the window manager's frame takes around the window; none until
// it has framed it.
QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

void fitNow(QWidget& window, Placement placement)
{
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Until the window manager frames a sheet, its frame is taken to be its
    // parent window's: the same manager draws both.
    QMargins frame = frameMargins(window);
    if (frame.isNull() && window.parentWidget())
        frame = frameMargins(*window.parentWidget()->window());
    const QSize room = available.size().shrunkBy(frame);
    const QSize minimum = window.minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window.setMinimumSize(minimum.boundedTo(room));
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    window.resize(window.size().boundedTo(room));
    const QSize framed = window.size().grownBy(frame);
    QPoint place = window.frameGeometry().topLeft();
    if (placement == Placement::centred) {
        place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, framed, available).topLeft();
    } else if (placement == Placement::overParent && window.parentWidget()) {
        const QRect parent = window.parentWidget()->window()->frameGeometry();
        place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, framed, parent).topLeft();
        place.setX(std::min(place.x(), available.right() + 1 - framed.width()));
        place.setY(std::min(place.y(), available.bottom() + 1 - framed.height()));
    } else {
        place.setX(std::min(place.x(), available.right() + 1 - framed.width()));
        place.setY(std::min(place.y(), available.bottom() + 1 - framed.height()));
    }
    // A top-level window's position is its frame's; its title bar stays on
    // the screen. A window in place is not moved: before it is framed, its
    // frame's position is not known yet.
    place = QPoint(std::max(place.x(), available.left()), std::max(place.y(), available.top()));
    if (place != window.frameGeometry().topLeft())
        window.move(place);
}

// Fits the window again once it learns its frame, and then leaves it where
// the user puts it.
class FitOnceFramed : public QObject {
public:
    FitOnceFramed(QWidget& window, Placement placement)
        : QObject(&window)
        , m_placement(placement)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto& window = static_cast<QWidget&>(*watched);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !frameMargins(window).isNull()) {
            window.removeEventFilter(this);
            deleteLater();
            fitNow(window, m_placement);
        }
        return false;
    }

private:
    Placement m_placement;
};

// Fits the sheet over the middle of its parent's window each time it is
// shown, and again once the window manager has framed it: a sheet learns
// its frame without a move, so it looks for it a few times a second.
class FitEachShowing : public QObject {
public:
    explicit FitEachShowing(QDialog& sheet)
        : QObject(&sheet)
        , m_sheet(sheet)
    {
        sheet.installEventFilter(this);
        m_framing.setInterval(50);
        connect(&m_framing, &QTimer::timeout, this, [this] {
            if (!frameMargins(m_sheet).isNull() || ++m_looks > 40) {
                m_framing.stop();
                fitNow(m_sheet, Placement::overParent);
            }
        });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            // At the height it asks for, which Qt would hold to two thirds
            // of the screen; fitting holds it to the screen.
            m_sheet.resize(m_sheet.sizeHint().expandedTo(m_sheet.minimumSize()).boundedTo(m_sheet.maximumSize()));
            fitNow(m_sheet, Placement::overParent);
            m_looks = 0;
            m_framing.start();
        }
        return false;
    }

private:
    QWidget& m_sheet;
    QTimer m_framing;
    int m_looks = 0;
};

} // namespace

void fit(QWidget& window, Placement placement)
{
    fitNow(window, placement);
    new FitOnceFramed(window, placement);
}

void fitEachShowing(QDialog& sheet)
{
    new FitEachShowing(sheet);
}

} // namespace tavrin::ScreenFit
