#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace tavrin {

// One open-source component built into Tavrin, as the About window lists
// it: its name (the row's identity), the version this build was made with,
// its license, its project page, what uses it and for what, and the base
// name of its license text among the resources (":/Licenses/<name>.txt").
struct Acknowledgement {
    QString name;
    QString version;
    QString license;
    QUrl url;
    QString usedBy;
    QString purpose;
    QString licenseFile;

    // The components this build links, in the order of the list.
    static const QList<Acknowledgement>& all();
    // The license text; none when the resource is missing or not UTF-8.
    std::optional<QString> licenseText() const;
    // "Parsing YAML and reporting where each node starts. Used by ConfigStore."
    QString usage() const;

    bool operator==(const Acknowledgement&) const = default;
};

} // namespace tavrin
