/*
 * Builds the bytes of a whole match file from drafts, then parses those bytes again and hands them
 * back when each item reads back equal to its draft.
 */
#include "ConfigStore/MatchFileEditor.h"

namespace tavrin {

const QString& MatchFileEditor::emptyFileText()
{
    static const QString text = QStringLiteral("matches: []\n");
    return text;
}

std::expected<QByteArray, EditError> MatchFileEditor::writeItems(const QList<MatchDraft>& drafts, const QString& path)
{
    // A bare "matches:" would hold null in YAML, so an empty list of drafts gets the text with an
    // explicit empty list.
    if (drafts.isEmpty())
        return emptyFileText().toUtf8();
    QStringList lines {QStringLiteral("matches:")};
    for (const MatchDraft& draft : drafts) {
        if (const std::optional<QString> problem = draft.problem())
            return std::unexpected(EditError::invalidDraft(*problem));
        std::expected<QStringList, EditError> item = itemLines(draft, 2);
        if (!item)
            return std::unexpected(item.error());
        lines += *item;
    }
    const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();

    std::expected<EditableFile, EditError> written = decodeForEdit(bytes, path);
    if (!written)
        return std::unexpected(written.error());
    const ParsedMatchFile& file = written->parsed;
    // Comparing the counts first keeps the loop's indexing into snippets in range; the loop stops
    // at the first item that differs.
    bool readsBack = file.itemCount == drafts.size() && file.snippets.size() == drafts.size();
    for (qsizetype i = 0; readsBack && i < drafts.size(); ++i)
        readsBack = file.snippets[i].id.index == i && MatchDraft::from(file.snippets[i]) == drafts[i];
    if (!readsBack)
        return std::unexpected(EditError::verificationFailed(QStringLiteral("The items could not be written safely. Nothing was saved.")));
    return bytes;
}

} // namespace tavrin
