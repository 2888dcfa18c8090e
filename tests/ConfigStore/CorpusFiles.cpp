/*
 * Sorts the YAML fixtures of the corpus into match files and config files by their paths alone,
 * and reads a file as bytes or text. Both lists start from the same listing and the same config
 * test, so no file is in both; a manifest or package source is in neither unless that test claims
 * it.
 */
#include "tests/ConfigStore/CorpusFiles.h"

#include "tests/support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tavrin::test {

namespace {

QStringList corpusYamlFiles()
{
    return fixtureFiles(QStringLiteral("corpus"), {QStringLiteral(".yml"), QStringLiteral(".yaml")});
}

bool isConfigFile(const QString& file)
{
    const QStringList parts = file.split(u'/');
    if (parts.last().startsWith(QStringLiteral("espanso_config_")))
        return true;
    // The last part is the file name, so the search starts at the folder holding the file and goes
    // up: "match/config/a.yml" is a config file, "config/match/a.yml" is not.
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (parts[i] == u"config" || parts[i] == u"match")
            return parts[i] == u"config";
    }
    return false;
}

} // namespace

QStringList corpusMatchFiles()
{
    QStringList files;
    for (const QString& file : corpusYamlFiles()) {
        const QString name = file.section(u'/', -1);
        if (!isConfigFile(file) && !name.startsWith(QStringLiteral("_manifest")) && !name.startsWith(QStringLiteral("_pkgsource")))
            files << file;
    }
    return files;
}

QStringList corpusConfigFiles()
{
    QStringList files;
    for (const QString& file : corpusYamlFiles()) {
        if (isConfigFile(file))
            files << file;
    }
    return files;
}

QByteArray fileBytes(const QString& path)
{
    QFile input(path);
    // A failed open marks the test as failed without stopping it; the caller then gets empty
    // bytes.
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
