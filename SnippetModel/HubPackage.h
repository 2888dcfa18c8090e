#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace tavrin {

// One entry of the Hub catalog: one published version of one package.
struct HubPackage {
    QString name;
    QString author;
    QString description;
    QString title;
    QString version;
    QStringList tags;
    QString archiveURL;         // the package's zip archive
    QString archiveChecksumURL; // the archive's SHA-256 checksum file

    // "name@version": package previews are kept under it.
    QString id() const;
    // The title, or the name when the title is empty.
    QString displayTitle() const;

    // The package's page on the Hub's web site, or none when the name can't
    // form an address.
    std::optional<QUrl> pageURL() const { return pageURL(name); }
    static std::optional<QUrl> pageURL(const QString& name);

    // The entry as the catalog writes it, every one of its eight keys present.
    QJsonObject json() const;

    bool operator==(const HubPackage& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::HubPackage> {
    size_t operator()(const tavrin::HubPackage& package) const;
};
