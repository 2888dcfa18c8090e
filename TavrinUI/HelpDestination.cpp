#include "TavrinUI/HelpDestination.h"

#include <QUrlQuery>

namespace tavrin {

QList<HelpDestination> HelpDestination::allCases()
{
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
        if (destination.rawValue() == rawValue)
            return destination;
    }
    return std::nullopt;
}

QString HelpDestination::rawValue() const
{
    switch (kind) {
    case Kind::helpCenter: return QStringLiteral("helpCenter");
    case Kind::supportRequest: return QStringLiteral("supportRequest");
    case Kind::bugReport: return QStringLiteral("bugReport");
    }
    return {};
}

QString HelpDestination::title() const
{
    switch (kind) {
    case Kind::helpCenter: return QStringLiteral("Help Center");
    case Kind::supportRequest: return QStringLiteral("Ask for Support");
    case Kind::bugReport: return QStringLiteral("Report a Bug");
    }
    return {};
}

QString HelpDestination::menuTitle() const
{
    switch (kind) {
    case Kind::helpCenter: return QStringLiteral("Tavrin Help Center");
    case Kind::supportRequest: return QStringLiteral("Ask for Support\u2026");
    case Kind::bugReport: return QStringLiteral("Report a Bug\u2026");
    }
    return {};
}

QString HelpDestination::symbol() const
{
    switch (kind) {
    case Kind::helpCenter: return QStringLiteral("book");
    case Kind::supportRequest: return QStringLiteral("bubble.left.and.text.bubble.right");
    case Kind::bugReport: return QStringLiteral("ladybug");
    }
    return {};
}

QString HelpDestination::description() const
{
    switch (kind) {
    case Kind::helpCenter: return QStringLiteral("Guides and answers to common questions.");
    case Kind::supportRequest:
        return QStringLiteral("Something isn\u2019t clear or doesn\u2019t work for you? Open a request.");
    case Kind::bugReport: return QStringLiteral("Send a technical report of a fault, with the steps that lead to it.");
    }
    return {};
}

std::optional<QUrl> HelpDestination::url(const ProjectAddresses& addresses) const
{
    const auto below = [](QUrl base, const QString& path) {
        QString joined = base.path();
        if (joined.endsWith(u'/'))
            joined.chop(1);
        base.setPath(joined + path);
        return base;
    };
    const auto form = [&](const QString& templateName) -> std::optional<QUrl> {
        const std::optional<QUrl> repository = addresses.repositoryURL();
        if (!repository)
            return std::nullopt;
        QUrl address = below(*repository, QStringLiteral("/issues/new"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("template"), templateName);
        address.setQuery(query);
        return address;
    };
    switch (kind) {
    case Kind::helpCenter: {
        const std::optional<QUrl> website = addresses.websiteURL();
        if (!website)
            return std::nullopt;
        return below(*website, QStringLiteral("/help/"));
    }
    case Kind::supportRequest: return form(QStringLiteral("general-support-request.md"));
    case Kind::bugReport: return form(QStringLiteral("bug_report.md"));
    }
    return std::nullopt;
}

} // namespace tavrin
