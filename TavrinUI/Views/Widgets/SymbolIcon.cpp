/*
 * Turns a symbol's name into an icon that takes its colour from the palette when it is drawn.
 * symbolIcon() looks the name up in a fixed table, shapeOf() picks a theme icon or a picture of
 * the widget style for it, and a SymbolIconEngine wraps that shape. The engine keeps no coloured
 * picture: each request renders the shape afresh and fills it with the current text colour. The
 * fallback theme is application-wide state, settled once, before the first theme lookup.
 */
#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include <map>

namespace tavrin {

namespace {

// What a symbol can be drawn from: theme icons tried in order, then a picture that needs no theme.
struct Meaning {
    // Freedesktop icon names, the most fitting first.
    QStringList themeNames;
    // Used only when no name in themeNames gives an icon.
    QStyle::StandardPixmap drawn;
};

// The table is built at the first call and kept until the program ends, so references into it stay
// valid. Keys must be unique: a std::map built from a list keeps the first entry of a key and
// silently drops a later one. Several symbols may share the same icons, as "xmark.octagon" has its
// own but the filled and plain warning signs do not.
const std::map<QString, Meaning>& meanings()
{
    static const std::map<QString, Meaning> table {
        {"shippingbox", {{"package-x-generic-symbolic", "package-x-generic"}, QStyle::SP_DriveHDIcon}},
        {"chart.bar",
         {{"office-chart-bar", "x-office-presentation-symbolic", "x-office-spreadsheet"}, QStyle::SP_FileDialogDetailedView}},
        {"square.grid.2x2", {{"view-app-grid-symbolic", "view-grid-symbolic", "view-grid"}, QStyle::SP_FileDialogListView}},
        {"gearshape", {{"emblem-system-symbolic", "preferences-system-symbolic", "preferences-system"}, QStyle::SP_ComputerIcon}},
        {"ellipsis.circle", {{"view-more-symbolic", "open-menu-symbolic", "application-menu"}, QStyle::SP_TitleBarMenuButton}},
        {"questionmark.circle", {{"help-about-symbolic", "help-contents"}, QStyle::SP_DialogHelpButton}},
        {"folder.badge.questionmark", {{"folder-symbolic", "folder"}, QStyle::SP_DirIcon}},
        {"tray", {{"folder-open-symbolic", "folder-open"}, QStyle::SP_DirOpenIcon}},
        {"text.cursor", {{"insert-text-symbolic", "insert-text"}, QStyle::SP_FileIcon}},
        {"exclamationmark.triangle", {{"dialog-warning-symbolic", "dialog-warning"}, QStyle::SP_MessageBoxWarning}},
        {"magnifyingglass", {{"edit-find-symbolic", "edit-find"}, QStyle::SP_FileDialogContentsView}},
        {"list.bullet.rectangle", {{"view-list-bullet-symbolic", "view-list-symbolic", "view-list"}, QStyle::SP_FileDialogListView}},
        {"photo", {{"image-x-generic-symbolic", "image-x-generic"}, QStyle::SP_FileIcon}},
        {"photo.badge.plus", {{"insert-image-symbolic", "image-x-generic-symbolic", "image-x-generic"}, QStyle::SP_FileIcon}},
        {"photo.badge.exclamationmark", {{"image-missing-symbolic", "image-missing"}, QStyle::SP_MessageBoxWarning}},
        {"chevron.up.chevron.down", {{"pan-down-symbolic", "go-down"}, QStyle::SP_ArrowDown}},
        {"list.bullet", {{"view-list-bullet-symbolic", "view-list-symbolic", "view-list"}, QStyle::SP_FileDialogListView}},
        // The item editor's.
        {"doc", {{"text-x-generic-symbolic", "text-x-generic"}, QStyle::SP_FileIcon}},
        {"sidebar.right", {{"sidebar-show-right-symbolic", "view-dual-symbolic"}, QStyle::SP_FileDialogDetailedView}},
        {"exclamationmark.circle", {{"dialog-warning-symbolic", "dialog-warning"}, QStyle::SP_MessageBoxWarning}},
        // The Set Info sheet's.
        {"exclamationmark.circle.fill", {{"dialog-warning-symbolic", "dialog-warning"}, QStyle::SP_MessageBoxWarning}},
        {"exclamationmark.triangle.fill", {{"dialog-warning-symbolic", "dialog-warning"}, QStyle::SP_MessageBoxWarning}},
        {"xmark.octagon", {{"dialog-error-symbolic", "dialog-error"}, QStyle::SP_MessageBoxCritical}},
        {"xmark.circle", {{"process-stop-symbolic", "process-stop"}, QStyle::SP_DialogCancelButton}},
        {"minus.circle.fill", {{"list-remove-symbolic", "list-remove"}, QStyle::SP_DialogNoButton}},
        {"xmark", {{"window-close-symbolic", "window-close"}, QStyle::SP_TitleBarCloseButton}},
        {"checkmark", {{"object-select-symbolic", "object-select"}, QStyle::SP_DialogApplyButton}},
        {"checkmark.circle", {{"emblem-ok-symbolic", "emblem-default"}, QStyle::SP_DialogApplyButton}},
        {"checkmark.circle.fill", {{"emblem-ok-symbolic", "emblem-default"}, QStyle::SP_DialogApplyButton}},
        {"info.circle", {{"dialog-information-symbolic", "dialog-information"}, QStyle::SP_MessageBoxInformation}},
        {"lock", {{"changes-prevent-symbolic", "system-lock-screen"}, QStyle::SP_MessageBoxInformation}},
        {"curlybraces", {{"format-text-plaintext-symbolic", "text-x-script"}, QStyle::SP_FileIcon}},
        {"textformat", {{"format-text-rich-symbolic", "format-text-bold"}, QStyle::SP_FileIcon}},
        {"ruler", {{"format-justify-fill-symbolic", "format-justify-fill"}, QStyle::SP_ToolBarHorizontalExtensionButton}},
        {"arrow.triangle.2.circlepath", {{"view-refresh-symbolic", "view-refresh"}, QStyle::SP_BrowserReload}},
        {"parentheses", {{"insert-object-symbolic", "insert-object"}, QStyle::SP_FileIcon}},
        {"book", {{"help-contents-symbolic", "accessories-dictionary-symbolic", "help-contents"}, QStyle::SP_DialogHelpButton}},
        {"bubble.left.and.text.bubble.right",
         {{"chat-message-new-symbolic", "help-faq-symbolic", "mail-message-new"}, QStyle::SP_MessageBoxQuestion}},
        {"ladybug", {{"tools-report-bug", "mail-mark-junk-symbolic", "dialog-warning"}, QStyle::SP_MessageBoxWarning}},
        // The sidebar's.
        {"plus", {{"list-add-symbolic", "list-add"}, QStyle::SP_FileDialogNewFolder}},
        {"minus", {{"list-remove-symbolic", "list-remove"}, QStyle::SP_TrashIcon}},
        {"wifi.slash", {{"network-offline-symbolic", "network-wireless-offline-symbolic", "network-offline"}, QStyle::SP_MessageBoxWarning}},
        {"arrow.up.right", {{"adw-external-link-symbolic", "send-to-symbolic", "go-next-symbolic"}, QStyle::SP_ArrowRight}},
        {"sun.max", {{"preferences-system-symbolic", "preferences-desktop"}, QStyle::SP_DesktopIcon}},
        {"keyboard", {{"input-keyboard-symbolic", "input-keyboard"}, QStyle::SP_FileDialogDetailedView}},
        {"macwindow", {{"preferences-desktop-display-symbolic", "window-new"}, QStyle::SP_TitleBarNormalButton}},
        // The sheets'.
        {"minus.circle", {{"list-remove-symbolic", "list-remove"}, QStyle::SP_DialogDiscardButton}},
        {"timer", {{"alarm-symbolic", "preferences-system-time-symbolic", "appointment-soon"}, QStyle::SP_BrowserReload}},
        // The Apps window's.
        {"square.grid.2x2.fill", {{"view-app-grid-symbolic", "view-grid-symbolic", "view-grid"}, QStyle::SP_FileDialogListView}},
        {"app.dashed", {{"application-x-executable-symbolic", "application-x-executable"}, QStyle::SP_FileIcon}},
        // The Packages window's toolbar.
        {"arrow.clockwise", {{"view-refresh-symbolic", "view-refresh"}, QStyle::SP_BrowserReload}},
        {"arrow.down.circle", {{"folder-download-symbolic", "download", "go-down"}, QStyle::SP_ArrowDown}},
        // The chips of the expansion editor: the cursor, form fields and each kind of variable.
        {"character.cursor.ibeam", {{"insert-text-symbolic", "insert-text"}, QStyle::SP_FileIcon}},
        {"character.textbox", {{"document-edit-symbolic", "document-edit", "edit-rename"}, QStyle::SP_FileDialogDetailedView}},
        {"calendar", {{"x-office-calendar-symbolic", "view-calendar", "x-office-calendar"}, QStyle::SP_FileDialogInfoView}},
        {"doc.on.clipboard", {{"edit-paste-symbolic", "edit-paste"}, QStyle::SP_DialogSaveButton}},
        {"arrow.turn.down.right", {{"go-jump-symbolic", "go-jump"}, QStyle::SP_ArrowForward}},
        {"scroll", {{"text-x-script-symbolic", "accessories-text-editor-symbolic", "text-x-script"}, QStyle::SP_FileIcon}},
        {"terminal", {{"utilities-terminal-symbolic", "utilities-terminal"}, QStyle::SP_ComputerIcon}},
        {"dice", {{"media-playlist-shuffle-symbolic", "media-playlist-shuffle"}, QStyle::SP_BrowserReload}},
        // Switches and choices drawn as symbols.
        {"square", {{"checkbox-symbolic", "checkbox"}, QStyle::SP_DialogNoButton}},
        {"checkmark.square.fill", {{"checkbox-checked-symbolic", "checkbox-checked"}, QStyle::SP_DialogYesButton}},
        {"circle", {{"radio-symbolic", "radio"}, QStyle::SP_DialogNoButton}},
        {"largecircle.fill.circle", {{"radio-checked-symbolic", "radio-checked"}, QStyle::SP_DialogYesButton}},
    };
    return table;
}

bool isInstalled(const QString& theme)
{
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (QFileInfo::exists(folder + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

// A desktop without a theme of its own (a bare window manager) gets only
// hicolor, which has none of these icons, and one that names a theme it
// lacks (a KDE session without Breeze) gets none; Adwaita, which Debian
// installs with GTK, fills in for them. Without it, the widget style's
// pictures would be painted over whole in the text colour.
void useAdwaitaWhereTheThemeHasNothing()
{
    // A local static is initialised once, even when threads race for it, so the disk is searched
    // only at the first call. A fallback theme set by other code after that is left alone.
    static const bool done = [] {
        const QString fallback = QIcon::fallbackThemeName();
        // A usable fallback is kept: "breeze" stays if its index.theme is found and gives way to
        // Adwaita if not. The empty name is tested first, as it would otherwise be looked up as a
        // folder.
        if (fallback.isEmpty() || fallback == u"hicolor" || !isInstalled(fallback))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)done;
}

// The first name that can be found wins, so the order in the table matters: "tray" tries
// "folder-open-symbolic", then "folder-open", and only then takes the style's SP_DirOpenIcon.
QIcon shapeOf(const Meaning& meaning)
{
    // Has to come before the lookups below, which also search the fallback theme; set later, it
    // would come too late for the first icon.
    useAdwaitaWhereTheThemeHasNothing();
    for (const QString& name : meaning.themeNames) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QApplication::style()->standardIcon(meaning.drawn);
}

// The colour for an icon's mode, read from the application's palette at each call and not stored,
// so that the next drawing after a palette change has the new colour. A widget's own palette has
// no say here.
QColor textColour(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected: return palette.color(QPalette::HighlightedText);
    // These two share the ordinary text colour, so an icon under the mouse looks as it does at
    // rest.
    case QIcon::Normal:
    case QIcon::Active: break;
    }
    return palette.color(QPalette::WindowText);
}

// Theme icons come in the theme's own colours (a symbolic one in dark
// grey, which a dark palette swallows); only their shape is kept.
class SymbolIconEngine : public QIconEngine {
public:
    explicit SymbolIconEngine(QIcon shape)
        : m_shape(std::move(shape))
    {
    }

    // The same picture at a scale of 1, so that both ways of asking for a pixmap give the same
    // colouring.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Renders the shape and replaces its colours while keeping its transparency. With an opaque
    // text colour, a clear pixel stays clear, a solid one becomes the text colour, and an edge
    // pixel at half opacity becomes the text colour at half opacity, which keeps outlines smooth.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Asked for in Normal mode whatever the mode is, since the mode is shown by the colour
        // alone; a disabled rendering could bring a fading of its own. The format must have an
        // alpha channel, or each pixel would count as solid and the icon would become a filled
        // rectangle.
        QImage image = m_shape.pixmap(size, scale, QIcon::Normal, state).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // SourceIn keeps the new colour only as far as the image already covers a pixel; the
        // default mode would paint over the whole square.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The rectangle is in device pixels but the painter counts in logical ones. An image 32
        // pixels wide at a ratio of 2 is 16 wide to the painter, so the fill reaches past the edge
        // and is clipped, leaving no part uncoloured.
        painter.fillRect(image.rect(), textColour(mode));
        // The painter has to let go of the image before it is moved away.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The picture is made for the density of the device painted on, so that it stays sharp on
        // a screen with a ratio of 2; without a device it is 1.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = scaledPixmap(rect.size(), mode, state, scale);
        // Drawn in the middle of the rectangle at the size the shape has.
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.center() - QPoint(shown.width() / 2, shown.height() / 2), shown), drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Colouring moves no pixel, so the sizes are those of the shape itself.
        return m_shape.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_shape.availableSizes(mode, state);
    }

    // QIcon asks for a copy when an icon that shares its engine is changed. The shape is the
    // engine's only state, and copying a QIcon shares its data, so this is cheap.
    QIconEngine* clone() const override { return new SymbolIconEngine(m_shape); }
    // Names the kind of engine, the same for each symbol, so it can't tell two icons apart.
    QString key() const override { return QStringLiteral("tavrin.symbol"); }
    bool isNull() override { return m_shape.isNull(); }

private:
    // In its own colours, which scaledPixmap() replaces before they are seen.
    QIcon m_shape;
};

} // namespace

QIcon symbolIcon(const QString& symbol)
{
    // The name must match a key whole and in case: "chevron" finds nothing, though
    // "chevron.up.chevron.down" is there.
    const auto found = meanings().find(symbol);
    if (found == meanings().end())
        return {};
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(shapeOf(found->second)));
}

} // namespace tavrin
