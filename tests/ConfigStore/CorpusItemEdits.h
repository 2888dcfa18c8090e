#pragma once

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/YamlDocument.h"
#include "tests/ConfigStore/CorpusEditSites.h"

#include <QStringList>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tavrin::test {

// Changes made to every item of the corpus; each returns false where it
// does not apply to the item.
bool addAlias(MatchDraft& draft);
bool addVariable(MatchDraft& draft);
bool addParameter(MatchDraft& draft);

// The form may change the site's item: it reads as a draft and has a layout.
bool isFormEditable(const EditSite& site);

// The draft saved over the site's item as the form saves it, with the parse
// the site already holds.
std::expected<MatchFileEditor::EditedFile, EditError> save(const EditSite& site, const MatchDraft& draft);
// A second save of the item, over what the first one wrote.
std::expected<MatchFileEditor::EditedFile, EditError> saveAgain(const MatchFileEditor::EditedFile& file, int index,
                                                                const MatchDraft& draft);

// One item's lines as they stand in a file, composed on their own, with the
// places of its nodes as offsets into its text.
class ItemText {
public:
    static std::optional<ItemText> of(const TextLines& text, const ParsedMatchFile& parsed, int index);
    static std::optional<ItemText> of(const MatchFileEditor::EditedFile& file, int index);

    // The item's lines joined with "\n", its "- " at its first line's start.
    const QString& text() const { return m_text; }
    const QStringList& lines() const { return m_lines; }
    // The item's mapping.
    const YamlNode& item() const { return *m_item; }
    const YamlNode* value(QStringView key) const { return m_item->value(key); }
    qsizetype offset(YamlMark mark) const;
    // The text a node is written as, from its first character to its last.
    QString source(const YamlNode& node) const;
    // The item's line (from 1) that holds the last of a node's own text.
    int lastLine(const YamlNode& node) const;
    // The offset right after the last character of the line the offset is on.
    qsizetype lineEnd(qsizetype offset) const;
    // The keys of the item, in order.
    QStringList keys() const;

private:
    QString m_text;
    QStringList m_lines;
    std::shared_ptr<YamlDocument> m_document;
    const YamlNode* m_item = nullptr;
    QList<qsizetype> m_lineStarts;
};

// Where the site's item ends a file that lacks a final line break with a
// block text that keeps its final line break ("|" or ">"), the site's bytes
// with that block's header saying "-": a line added below the block has to
// say so, and nothing tells that it did not when the line goes again.
std::optional<QByteArray> withFinalBlockEnded(const EditSite& site);

// The new text is the old one with only the characters from..to (offsets
// into the old text) replaced.
bool onlySpanReplaced(const QString& old, const QString& changed, qsizetype from, qsizetype to);

// Every comment of the old item's lines is in the new one's, as often.
bool keepsComments(const ItemText& old, const ItemText& changed);

// The cases that break a rule over the corpus, counted, the first few named.
class Violations {
public:
    void check(bool kept, const QString& where);
    int count() const { return m_count; }
    int cases() const { return m_cases; }
    std::string report() const;

private:
    int m_count = 0;
    int m_cases = 0;
    QStringList m_first;
};

} // namespace tavrin::test
