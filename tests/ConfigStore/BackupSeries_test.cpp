/*
 * Checks that a path in the config folder gets a readable backup name and that two different paths
 * don't get the same one.
 */
#include "ConfigStore/BackupSeries.h"
#include "tests/support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(BackupSeries, PathsThatReadBackOneWayKeepThePlainName)
{
    // A slash becomes __ as long as the name can be read back. match__base.yml would take the name
    // of match/base.yml, so it gets a ~ in front. In that form slashes that remain are written %2F
    // and % is written %25, as in ~a%25%2Fb_%2Fc.
    const struct {
        QString path;
        QString name;
    } cases[] = {
        {"match/base.yml", "match__base.yml"},
        {"config/default.yml", "config__default.yml"},
        {"match/_old.yml", "match___old.yml"},
        {"match/work/mail_2.yml", "match__work__mail_2.yml"},
        {"scripts/a%20b.sh", "scripts__a%20b.sh"},
        {"match__base.yml", "~match__base.yml"},
        {"match_/old.yml", "~match_%2Fold.yml"},
        {"match/a__b.yml", "~match%2Fa__b.yml"},
        {"a%/b_/c", "~a%25%2Fb_%2Fc"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(BackupSeries::seriesName(example.path), example.name) << example.path.toStdString();
}

TEST(BackupSeries, NoTwoPathsShareAName)
{
    // Every path of up to four pieces over these pieces.
    const QStringList pieces {"a", "_", "__", "_a", "a_", "%", "%2F", "~"};
    QStringList paths = pieces;
    for (int depth = 1; depth < 4; ++depth) {
        // The copy is needed because paths grows inside the loop. It also holds the shorter paths
        // of earlier rounds, which are extended again, hence the duplicates removed below.
        const QStringList shorter = paths;
        for (const QString& path : shorter) {
            for (const QString& piece : pieces)
                paths << path + u'/' + piece;
        }
    }
    paths.removeDuplicates();
    QSet<QString> names;
    for (const QString& path : paths) {
        if (path.startsWith(u'~'))
            continue; // never a relative path of the config folder
        const QString name = BackupSeries::seriesName(path);
        EXPECT_FALSE(names.contains(name)) << path.toStdString() << " gives " << name.toStdString();
        names.insert(name);
    }
}

} // namespace
