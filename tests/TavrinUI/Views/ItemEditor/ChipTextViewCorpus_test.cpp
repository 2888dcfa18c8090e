/*
 * Sends the whole corpus through one editor: the text of a file first, then the expansions parsed
 * from it, each loaded with apply() and read back from the document. A file that does not parse
 * still has its whole text compared.
 */
#include "ConfigStore/MatchFileParser.h"
#include "TavrinUI/Views/ItemEditor/ChipDocument.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/TavrinUI/Views/ItemEditor/ChipEditing.h"
#include "tests/support/QtPrinters.h"

using namespace tavrin;
using namespace tavrin::test;

using ChipTextViewCorpus = ChipEditing;

// Every expansion users wrote, and every whole file with its own line
// endings (CRLF and CR files among them), comes out of the editor as it went in.
TEST_F(ChipTextViewCorpus, EveryExpansionAndEveryFileComesBackUnchanged)
{
    open(QString());
    int expansions = 0;
    bool sawCarriageReturn = false;
    for (const QString& file : corpusMatchFiles()) {
        const QString text = decodedText(file);
        sawCarriageReturn = sawCarriageReturn || text.contains(u'\r');
        view->apply(description(text));
        EXPECT_EQ(ChipDocument::sourceText(*view->document()), text) << file.toStdString();

        const auto parsed = MatchFileParser::parse(text, file);
        if (!parsed)
            continue;
        for (const Snippet& snippet : parsed->snippets) {
            const Expansion& expansion = snippet.expansion;
            // Images and missing expansions are left out. Forms are loaded with the short form on,
            // so that their fields become chips too.
            if (expansion.kind == Expansion::Kind::image || expansion.kind == Expansion::Kind::missing)
                continue;
            view->apply(description(expansion.payload, expansion.kind == Expansion::Kind::form));
            EXPECT_EQ(ChipDocument::sourceText(*view->document()), expansion.payload) << file.toStdString();
            ++expansions;
        }
    }
    // Without these two checks the test would also pass on an empty corpus or on one without
    // carriage returns.
    EXPECT_TRUE(sawCarriageReturn);
    EXPECT_GT(expansions, 0);
}
