/*
 * Turns a draft into the YAML lines of one list item. Each key becomes a chunk of lines, added in
 * a fixed order, and the chunks are joined at the item's indentation at the end. Free text goes
 * through textValue, which tries one way of writing after another, and the first value that can't
 * be written refuses the whole item. The smaller functions map expansions and flags to their keys.
 */
#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/YAMLPreview.h"

namespace tavrin {

// Tries four forms in order and takes the first that works: the given block layout, a scalar on
// the key's line, a new block scalar, and double quotes. A given `block` therefore goes before
// `style`, which is used only when that layout can't hold the text.
std::expected<QStringList, EditError> MatchFileEditor::textValue(const QString& key, const QString& text,
                                                                 std::optional<ScalarStyle> style, int column,
                                                                 const std::optional<YAMLPreview::BlockLayout>& block)
{
    if (block) {
        if (std::optional<QStringList> kept = YAMLPreview::blockScalar(text, key, column, block))
            return *std::move(kept);
    }
    if (const std::optional<QString> one = YAMLPreview::scalar(text, style))
        return QStringList {key + QStringLiteral(": ") + *one};
    if (std::optional<QStringList> block = YAMLPreview::blockScalar(text, key, column))
        return std::move(*block);
    // The last form left, so it is read back under a short key of its own before it is accepted;
    // if the text comes back different, the value is refused rather than written wrong.
    const QString quoted = YAMLPreview::doubleQuoted(text);
    if (YAMLPreview::roundTrips(QStringLiteral("k: ") + quoted, text))
        return QStringList {key + QStringLiteral(": ") + quoted};
    return std::unexpected(
        EditError::verificationFailed(QStringLiteral("The text of \"%1\" can't be written as YAML.").arg(key)));
}

QString MatchFileEditor::expansionKey(const Expansion& expansion)
{
    switch (expansion.kind) {
    case Expansion::Kind::markdown: return QStringLiteral("markdown");
    case Expansion::Kind::html: return QStringLiteral("html");
    case Expansion::Kind::image: return QStringLiteral("image_path");
    case Expansion::Kind::form: return QStringLiteral("form");
    case Expansion::Kind::text:
    case Expansion::Kind::missing: return QStringLiteral("replace");
    }
    // The kinds named above have all returned by now; a value that no case covers is treated like
    // plain text.
    return QStringLiteral("replace");
}

// Compares the keys, not the kinds: text and missing both give "replace", so going from one to the
// other is no change of key.
bool MatchFileEditor::sameExpansionKey(const Expansion& a, const Expansion& b)
{
    return expansionKey(a) == expansionKey(b);
}

// Lists each flag with both values whether or not they differ, so the caller has to pick out the
// ones it wants. The order here is also the order in which itemLines writes them.
QList<MatchFileEditor::FlagChange> MatchFileEditor::flagChanges(const SnippetOptions& before, const SnippetOptions& after)
{
    return {
        {QStringLiteral("word"), before.word, after.word},
        {QStringLiteral("left_word"), before.leftWord, after.leftWord},
        {QStringLiteral("right_word"), before.rightWord, after.rightWord},
        {QStringLiteral("propagate_case"), before.propagateCase, after.propagateCase},
        {QStringLiteral("paragraph"), before.paragraph, after.paragraph},
    };
}

std::expected<QStringList, EditError> MatchFileEditor::itemLines(const MatchDraft& draft, int indent)
{
    // The "- " takes two columns, so keys stand two past the dash: an indent of 2 puts them at
    // column 4.
    const int column = indent + 2;
    QList<Chunk> chunks;
    // Appends the key's chunk, or gives the refusal of its value.
    const auto append = [&chunks](const QString& key, std::expected<QStringList, EditError> lines) -> std::optional<EditError> {
        if (!lines)
            return lines.error();
        chunks.append(Chunk {key, std::move(*lines), {}});
        return std::nullopt;
    };

    // A regex is written instead of any triggers the draft holds. Exactly one trigger gets the
    // single key; any other number, none included, goes to the list form. From here on each step
    // runs only while there is no failure, so the first refusal is the one reported.
    std::optional<EditError> failure;
    if (draft.regex)
        failure = append(QStringLiteral("regex"), textValue(QStringLiteral("regex"), *draft.regex, std::nullopt, column));
    else if (draft.triggers.size() == 1)
        failure = append(QStringLiteral("trigger"), textValue(QStringLiteral("trigger"), draft.triggers.first(), std::nullopt, column));
    else
        failure = append(QStringLiteral("triggers"), YAMLPreview::list(draft.triggers, QStringLiteral("triggers"), column));
    const QString expansion = expansionKey(draft.expansion);
    if (!failure)
        failure = append(expansion, textValue(expansion, draft.expansion.text(), std::nullopt, column));
    if (!failure && !draft.label.isEmpty())
        failure = append(QStringLiteral("label"), textValue(QStringLiteral("label"), draft.label, std::nullopt, column));
    if (!failure && !draft.searchTerms.isEmpty())
        failure = append(QStringLiteral("search_terms"), YAMLPreview::list(draft.searchTerms, QStringLiteral("search_terms"), column));
    if (failure)
        return std::unexpected(*failure);

    // Only `after` is looked at, so the default options passed as `before` have no effect. A flag
    // that is not set leaves no line, instead of being written as false.
    for (const FlagChange& flag : flagChanges({}, draft.options)) {
        if (flag.after)
            chunks.append(Chunk {flag.key, {flag.key + QStringLiteral(": true")}, {}});
    }
    if (draft.options.uppercaseStyle) {
        chunks.append(Chunk {QStringLiteral("uppercase_style"),
                             {QStringLiteral("uppercase_style: ") + textOf(*draft.options.uppercaseStyle)}, {}});
    }
    if (draft.options.forceMode)
        chunks.append(Chunk {QStringLiteral("force_mode"), {QStringLiteral("force_mode: ") + textOf(*draft.options.forceMode)}, {}});
    if (draft.options.forceClipboard)
        chunks.append(Chunk {QStringLiteral("force_clipboard"), {QStringLiteral("force_clipboard: true")}, {}});

    // A map of nested values, so its lines come from the writer for parameters rather than from
    // textValue.
    if (!draft.formFields.isEmpty()) {
        std::expected<QStringList, EditError> fields =
            YAMLPreview::paramLines(ParamValue::map(draft.formFields), QStringLiteral("form_fields"), column);
        if (!fields)
            return std::unexpected(fields.error());
        setChunk(QStringLiteral("form_fields"), *fields, chunks);
    }
    if (!draft.variables.isEmpty()) {
        // The variables form a list under "vars:", two columns deeper than the key: with an indent
        // of 2, "vars:" is at 4 and its entries at 6. One variable that can't be written refuses
        // the whole item.
        QStringList vars {QStringLiteral("vars:")};
        for (const SnippetVariable& variable : draft.variables) {
            std::expected<QStringList, EditError> lines = YAMLPreview::variableLines(variable, indent + 4);
            if (!lines)
                return std::unexpected(lines.error());
            vars += *lines;
        }
        chunks.append(Chunk {QStringLiteral("vars"), vars, {}});
    }
    // Takes the column of the dash, not `column`, where the keys stand.
    return joinChunks(chunks, indent);
}

} // namespace tavrin
