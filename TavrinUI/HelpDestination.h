#pragma once

#include "TavrinUI/ProjectAddresses.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace tavrin {

// The three places on the web where the user gets help: the help centre of
// Tavrin's web site, and the support and bug forms of its repository. The
// Help menu and the main window's Help panel list them in this order.
struct HelpDestination {
    enum class Kind { helpCenter, supportRequest, bugReport };

    Kind kind;

    static QList<HelpDestination> allCases();
    // The destinations whose address the project has, in order.
    static QList<HelpDestination> available(const ProjectAddresses& addresses);
    // Made from its raw value ("helpCenter"…), matched exactly.
    static std::optional<HelpDestination> fromRawValue(const QString& rawValue);

    QString rawValue() const;
    // "Help Center", as the panel's card is titled.
    QString title() const;
    // "Tavrin Help Center", as the Help menu lists it.
    QString menuTitle() const;
    QString symbol() const;
    QString description() const;
    // The page: the site's "/help/", or the repository's new-issue form with
    // its template; none when the project has no such address.
    std::optional<QUrl> url(const ProjectAddresses& addresses) const;

    bool operator==(const HelpDestination&) const = default;
};

} // namespace tavrin
