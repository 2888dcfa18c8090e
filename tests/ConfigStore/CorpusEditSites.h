#pragma once

#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/TextLines.h"
#include "tests/ConfigStore/CorpusEditFile.h"
#include "tests/ConfigStore/CorpusPart.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrin::test {

// One item in a file to edit it in.
struct EditSite {
    QString where;
    QByteArray bytes;
    TextLines text;
    ParsedMatchFile parsed; // the parse a load makes of the bytes
    int index = 0;
    // How the item is edited: in the whole file of a few items, in its window
    // of a large file, or in the whole large file.
    enum class Road { smallFile, window, largeFile };
    Road road = Road::smallFile;
};

// The items of the corpus in the part, each with the bytes to edit it in.
// The items of a file of a few items are edited in the whole file, and share
// its one parse. Editing one item of a file with thousands would parse the
// whole file each time, so such an item is edited in its window of the file
// (CorpusWindow: the file's lines up to "matches:", the item with the entries
// before and after it, the lines after the list), and only one item in every
// few thousand in the whole file, so that an edit touching a line far from
// its item is still caught there. An item whose window can't stand in for
// the file is edited in the whole file. That every window reads its items as
// the file does is the window's own test.
//
// A test that edits every site is a TEST_P over its parts, each a test of
// its own (a part of about ten seconds on one core under the sanitizers):
//     TEST_P(SomeCorpus, Edits) { for (const EditSite& site : corpusEditSites(GetParam())) … }
//     INSTANTIATE_TEST_SUITE_P(Corpus, SomeCorpus, corpusParts(4), corpusPartName);
QList<EditSite> corpusEditSites(CorpusPart part = {});

// The site's item has variables that hold an alias or an anchor: the form
// may change none of them.
bool variablesShareNodes(const EditSite& site);

} // namespace tavrin::test
