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

// One item in a file to edit it in.
struct EditSite {
    QString where;
    QByteArray bytes;
    TextLines text;
    ParsedMatchFile parsed;
    int index = 0;
};

// Every item of the corpus. Editing one item parses its whole file, so each
// item of a file with thousands of them is edited in a window of that file
// instead: the lines up to "matches:", then the item with the items before
// and after it and everything between them, up to the end of the file for
// the last item.
QList<EditSite> corpusEditSites();

// The site's item has variables that hold an alias or an anchor: the form
// may change none of them.
bool variablesShareNodes(const EditSite& site);

} // namespace tavrin::test
