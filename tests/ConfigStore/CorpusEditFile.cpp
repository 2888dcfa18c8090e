/*
 * Decodes corpus files into lines and parses those lines, each step reporting its failure without
 * ending the test and returning nullopt, so the loop over the corpus goes on to the next file.
 */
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
        std::optional<TextLines> text = corpusEditText(bytes, name);
        std::optional<ParsedMatchFile> parsed = text ? corpusEditParse(*text, name) : std::nullopt;
        if (parsed)
            files.append({name, bytes, *std::move(text), *std::move(parsed)});
    }
    // Counts the files that got through both steps: 25 names with 6 failures leave 19, which fails
    // here too, yet the 19 are still returned.
    EXPECT_GE(files.size(), 20);
    return files;
}

std::optional<TextLines> corpusEditText(const QByteArray& bytes, const QString& where)
{
    std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    EXPECT_TRUE(text.has_value()) << where.toStdString();
    if (!text)
        return std::nullopt;
    // A mismatch is only reported; the lines are still returned. A failed decodedText counts as
    // empty text.
    EXPECT_EQ(RegularFile::decodedText(bytes).value_or(QString()), text->text()) << where.toStdString();
    return *std::move(text);
}

std::optional<ParsedMatchFile> corpusEditParse(const TextLines& text, const QString& where)
{
    std::expected<ParsedMatchFile, EditError> parsed = MatchFileEditor::loadForEdit(text, corpusEditPath);
    EXPECT_TRUE(parsed.has_value()) << where.toStdString();
    if (!parsed)
        return std::nullopt;
    return *std::move(parsed);
}

} // namespace tavrin::test
