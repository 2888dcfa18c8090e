/*
 * Takes one item through a full edit: the bytes are parsed, the item at an index becomes a draft,
 * a callback changes the draft, and the editor puts it back into the same bytes. Tables of named
 * cases then compare the outcome with the expected bytes.
 */
#pragma once

#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <functional>
#include <gtest/gtest.h>

// One item of a small match file edited through a draft, and tables of
// such edits with the bytes each must give.
namespace tavrin::itemEdits {

inline const QString path = QStringLiteral("match/edited.yml");

using Change = std::function<void(MatchDraft&)>;

inline Snippet itemOf(const QByteArray& bytes, int index = 0)
{
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(QString::fromUtf8(bytes), path);
    EXPECT_TRUE(parsed.has_value()) << bytes.toStdString();
    if (parsed) {
        if (const Snippet* snippet = parsed->snippet(index))
            return *snippet;
    }
    // Reached when the parse failed as well as when the index has no item. The test has failed by
    // then, and the empty snippet only lets the caller go on.
    ADD_FAILURE() << "no item " << index;
    return {};
}

inline std::expected<QByteArray, EditError> edited(const QByteArray& bytes, const Change& change, int index = 0)
{
    MatchDraft draft = MatchDraft::from(itemOf(bytes, index));
    change(draft);
    return MatchFileEditor::replaceItem(index, draft, bytes, path);
}

struct EditCase {
    const char* name;
    QByteArray before;
    Change change;
    QByteArray after;
};

inline void expectEdits(const QList<EditCase>& cases)
{
    // Edits item 0 of each text. A refused edit fails the case too, since an error never equals
    // bytes.
    for (const EditCase& c : cases)
        EXPECT_EQ(edited(c.before, c.change), c.after) << c.name;
}

} // namespace tavrin::itemEdits
