/*
 * Turns a symbol name into an icon through a fixed table. Each entry pairs theme icon names, tried
 * in order, with a standard picture of the widget style as the last resort. The lookup needs a
 * running QApplication, because both the theme and the style belong to it.
 */
#include "TavrinUI/Views/SymbolIcon.h"

#include <QApplication>
#include <QStyle>

#include <map>

namespace tavrin {

namespace {

struct Meaning {
    // Freedesktop icon names, the most fitting first.
    QStringList themeNames;
    // Used when the theme offers none of the names above.
    QStyle::StandardPixmap drawn;
};

// Built on the first call and shared from then on, so no QString is made at program start. A new
// symbol needs just one more entry; if a key appears twice, the map keeps one of them.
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
        {"sun.max", {{"preferences-system-symbolic", "preferences-desktop"}, QStyle::SP_DesktopIcon}},
        {"keyboard", {{"input-keyboard-symbolic", "input-keyboard"}, QStyle::SP_FileDialogDetailedView}},
        {"macwindow", {{"preferences-desktop-display-symbolic", "window-new"}, QStyle::SP_TitleBarNormalButton}},
        {"timer", {{"alarm-symbolic", "preferences-system-time-symbolic", "appointment-soon"}, QStyle::SP_BrowserReload}},
    };
    return table;
}

// A desktop without a theme of its own (a bare window manager) gets only
// hicolor, which has none of these icons; Adwaita, which Debian installs
// with GTK, fills in for it.
void useAdwaitaWhereTheThemeHasNothing()
{
    // A static's initialiser runs once, so later calls cost nothing. The value itself carries no
    // meaning.
    static const bool done = [] {
        // A fallback theme other than hicolor that is already set is left alone.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)done;
}

} // namespace

QIcon symbolIcon(const QString& symbol)
{
    const auto found = meanings().find(symbol);
    if (found == meanings().end())
        return {};
    // Must come before the search, or names that only Adwaita has would be missed.
    useAdwaitaWhereTheThemeHasNothing();
    // "timer", for example, tries "alarm-symbolic", then "preferences-system-time-symbolic", then
    // "appointment-soon", and ends at SP_BrowserReload when none is there.
    for (const QString& name : found->second.themeNames) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QApplication::style()->standardIcon(found->second.drawn);
}

} // namespace tavrin
