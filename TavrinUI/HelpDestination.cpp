/*
 * Supplies the texts of the help destinations and the addresses they open. The texts come from one
 * fixed row for each kind, picked by textsOf, and the addresses are built on the website or
 * repository address that ProjectAddresses gives. A destination whose base address is missing has
 * no address of its own, and available leaves it out.
 */
#include "TavrinUI/HelpDestination.h"

#include <QUrlQuery>

namespace tavrin {

namespace {

// The pointers refer to string literals, which last as long as the program. The texts must end in
// a null character, as literals do, because the getters call fromUtf16 without a length.
struct Texts {
    const char16_t* rawValue;
    const char16_t* title;
    const char16_t* menuTitle;
    const char16_t* symbol;
    const char16_t* description;
};

const Texts& textsOf(HelpDestination::Kind kind)
{
    static const Texts helpCenter {u"helpCenter", u"Help Center", u"Tavrin Help Center", u"book",
                                   u"Guides and answers to common questions."};
    static const Texts supportRequest {u"supportRequest", u"Ask for Support", u"Ask for Support\u2026",
                                       u"bubble.left.and.text.bubble.right",
                                       u"Something isn\u2019t clear or doesn\u2019t work for you? Open a request."};
    static const Texts bugReport {u"bugReport", u"Report a Bug", u"Report a Bug\u2026", u"ladybug",
                                  u"Send a technical report of a fault, with the steps that lead to it."};
    switch (kind) {
    case HelpDestination::Kind::helpCenter: return helpCenter;
    case HelpDestination::Kind::supportRequest: return supportRequest;
    case HelpDestination::Kind::bugReport: return bugReport;
    }
    // Reached only by a value outside the enumeration, since the switch returns for each kind.
    return helpCenter;
}

// The address with the path added below the one it has.
QUrl below(QUrl base, const QString& path)
{
    QString joined = base.path();
    // The added path brings its own leading slash: a base path of "/tavrin/" with "/help/" gives
    // "/tavrin/help/", not "/tavrin//help/".
    if (joined.endsWith(u'/'))
        joined.chop(1);
    base.setPath(joined + path);
    return base;
}

// The repository's new-issue form with the template.
std::optional<QUrl> issueForm(const ProjectAddresses& addresses, const QString& templateName)
{
    const std::optional<QUrl> repository = addresses.repositoryURL();
    if (!repository)
        return std::nullopt;
    QUrl address = below(*repository, QStringLiteral("/issues/new"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("template"), templateName);
    // Replaces any query that the repository address already had.
    address.setQuery(query);
    return address;
}

} // namespace

QList<HelpDestination> HelpDestination::allCases()
{
    // The order here is the one available keeps. fromRawValue searches this list too, so a kind
    // left out of it would be found by neither.
    return {{Kind::helpCenter}, {Kind::supportRequest}, {Kind::bugReport}};
}

QList<HelpDestination> HelpDestination::available(const ProjectAddresses& addresses)
{
    QList<HelpDestination> destinations;
    for (const HelpDestination& destination : allCases()) {
        if (destination.url(addresses))
            destinations.append(destination);
    }
    return destinations;
}

std::optional<HelpDestination> HelpDestination::fromRawValue(const QString& rawValue)
{
    for (const HelpDestination& destination : allCases()) {
        // The comparison is exact, letter case included.
        if (destination.rawValue() == rawValue)
            return destination;
    }
    return std::nullopt;
}

QString HelpDestination::rawValue() const
{
    return QString::fromUtf16(textsOf(kind).rawValue);
}

QString HelpDestination::title() const
{
    return QString::fromUtf16(textsOf(kind).title);
}

QString HelpDestination::menuTitle() const
{
    return QString::fromUtf16(textsOf(kind).menuTitle);
}

QString HelpDestination::symbol() const
{
    return QString::fromUtf16(textsOf(kind).symbol);
}

QString HelpDestination::description() const
{
    return QString::fromUtf16(textsOf(kind).description);
}

std::optional<QUrl> HelpDestination::url(const ProjectAddresses& addresses) const
{
    switch (kind) {
    case Kind::helpCenter: {
        const std::optional<QUrl> website = addresses.websiteURL();
        return website ? std::optional(below(*website, QStringLiteral("/help/"))) : std::nullopt;
    }
    // Both request forms depend on the repository address and the help center on the website, so
    // either can be available without the other.
    case Kind::supportRequest: return issueForm(addresses, QStringLiteral("general-support-request.md"));
    case Kind::bugReport: return issueForm(addresses, QStringLiteral("bug_report.md"));
    }
    return std::nullopt;
}

} // namespace tavrin
