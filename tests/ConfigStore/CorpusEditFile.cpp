#include "tests/ConfigStore/CorpusEditFile.h"

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/RegularFile.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tavrin::test {

QList<CorpusFile> corpusEditFiles()
{
    QList<CorpusFile> files;
    for (const QString& name : corpusMatchFiles()) {
        const QByteArray bytes = fileBytes(name);
        std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
        EXPECT_TRUE(text.has_value()) << name.toStdString();
        if (!text)
            continue;
        // The parse a load makes of the file, which a cache hands an edit,
        // is the parse of the text the edit cuts into lines.
        EXPECT_EQ(RegularFile::decodedText(bytes).value_or(QString()), text->text()) << name.toStdString();
        std::expected<ParsedMatchFile, EditError> parsed = MatchFileEditor::loadForEdit(*text, corpusEditPath);
        EXPECT_TRUE(parsed.has_value()) << name.toStdString();
        if (parsed)
            files.append({name, bytes, *std::move(text), *std::move(parsed)});
    }
    EXPECT_GE(files.size(), 20);
    return files;
}

} // namespace tavrin::test
