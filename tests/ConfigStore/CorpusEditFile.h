#pragma once

#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/TextLines.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrin::test {

// The path every corpus file is edited under.
inline const QString corpusEditPath = QStringLiteral("match/corpus.yml");

// One match file of the corpus, decoded and parsed for an edit.
struct CorpusFile {
    QString name;
    QByteArray bytes;
    TextLines text;
    ParsedMatchFile parsed;
};

// Every match file of the corpus that decodes and parses; fails the
// current test for one that does not, or when there are too few.
QList<CorpusFile> corpusEditFiles();

} // namespace tavrin::test
