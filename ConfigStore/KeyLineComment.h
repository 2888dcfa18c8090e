#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// The comment a user wrote behind a key's value on the key's own line
// ("triggers: [a, b]  # the short ones"), so that a rewritten value keeps it.
struct KeyLineComment {
    // The blanks before the "#" and the comment to the end of the line;
    // empty when the line holds none, or when the line alone is no YAML
    // that tells (the first line of a flow list that goes on below it).
    static QString of(const QString& keyLine);
    // The lines with the comment behind the first, unless the first
    // already ends in a comment of its own.
    static QStringList behind(QStringList lines, const QString& comment);
};

} // namespace tavrin
