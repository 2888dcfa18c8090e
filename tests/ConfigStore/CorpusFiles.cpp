#include "tests/ConfigStore/CorpusFiles.h"

#include "tests/support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tavrin::test {

QStringList corpusMatchFiles()
{
    QStringList files;
    for (const QString& file : fixtureFiles(QStringLiteral("corpus"), {QStringLiteral(".yml"), QStringLiteral(".yaml")})) {
        const QString name = file.section(u'/', -1);
        if (!file.contains(QStringLiteral("/config/")) && !name.startsWith(QStringLiteral("_manifest"))
            && !name.startsWith(QStringLiteral("_pkgsource")) && !name.startsWith(QStringLiteral("espanso_config_")))
            files << file;
    }
    return files;
}

QByteArray fileBytes(const QString& path)
{
    QFile input(path);
    EXPECT_TRUE(input.open(QIODevice::ReadOnly)) << path.toStdString();
    return input.readAll();
}

QString decodedText(const QString& path)
{
    QString text = QString::fromUtf8(fileBytes(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace tavrin::test
