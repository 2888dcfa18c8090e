/*
 * Finds test fixtures below one root folder, which the environment can override, and reads or
 * lists them.
 */
#include "tests/support/Fixtures.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace tavrin::test {

QString fixturesFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TAVRIN_FIXTURES");
    // An empty variable counts as unset and falls back to the source tree.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(TAVRIN_SOURCE_DIR "/tests/fixtures");
}

QString fixturePath(const QString& relativePath)
{
    return fixturesFolder() + QLatin1Char('/') + relativePath;
}

QByteArray fixtureBytes(const QString& relativePath)
{
    QFile file(fixturePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        // Does not stop the test, which goes on with empty bytes.
        ADD_FAILURE() << "cannot read fixture " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

QStringList fixtureFiles(const QString& relativeFolder, const QStringList& suffixes)
{
    QStringList files;
    QDirIterator it(fixturePath(relativeFolder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const QString& suffix : suffixes) {
            if (path.endsWith(suffix)) {
                files << path;
                // Keeps a file from being listed twice when two suffixes fit, as .gz and .tar.gz
                // both fit a.tar.gz.
                break;
            }
        }
    }
    // The iterator promises no order.
    files.sort();
    return files;
}

} // namespace tavrin::test
