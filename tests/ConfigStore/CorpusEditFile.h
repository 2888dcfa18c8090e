#pragma once

#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/TextLines.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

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

// The bytes of a file named `where` decoded for an edit; fails the current
// test when they don't decode, or when a load would parse another text than
// the lines hold (the parse of the lines then stands for the one a cache
// hands an edit).
std::optional<TextLines> corpusEditText(const QByteArray& bytes, const QString& where);

// The parse of the lines, as loadForEdit gives it; fails the current test
// when they don't parse.
std::optional<ParsedMatchFile> corpusEditParse(const TextLines& text, const QString& where);

} // namespace tavrin::test
