#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace tavrin {

// Where Tavrin lives on the web: its web site (whose help centre is at
// "/help/") and its source repository on a code host. Each is shown only
// when it is set: an address left empty gives no link, no menu item and no
// card, rather than one that leads to a page that isn't Tavrin's.
struct ProjectAddresses {
    // The addresses this build was made with; empty until the project has them.
    static constexpr const char* builtWebsite = "";
    static constexpr const char* builtRepository = "";

    QString website;
    QString repository;

    static ProjectAddresses built() { return {QString::fromUtf8(builtWebsite), QString::fromUtf8(builtRepository)}; }

    // The address as a complete absolute web address; none when it is empty
    // or not one.
    static std::optional<QUrl> address(const QString& text)
    {
        const QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid() || url.isRelative() || url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    std::optional<QUrl> websiteURL() const { return address(website); }
    std::optional<QUrl> repositoryURL() const { return address(repository); }
    // The repository is on GitHub, whose forms need an account there.
    bool isOnGitHub() const
    {
        const std::optional<QUrl> url = repositoryURL();
        return url && url->host().compare(QLatin1String("github.com"), Qt::CaseInsensitive) == 0;
    }
};

} // namespace tavrin
