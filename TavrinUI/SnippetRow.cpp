/*
 * Flattens an item into the texts and glyphs of one table row, and turns an item's id into drag
 * text and back. A row holds its own texts, so it can be compared and hashed without the item it
 * was made from. Equality and hash go over the same fields: one added to the row belongs in both,
 * since a field missing from the comparison could change without making two rows differ.
 */
#include "TavrinUI/SnippetRow.h"

#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

QList<OptionGlyph> glyphsOf(const Snippet& snippet, bool hasDuplicate)
{
    QList<OptionGlyph> glyphs;
    if (snippet.isRegex())
        glyphs.append(OptionGlyph::regex);
    switch (snippet.expansion.kind) {
    case Expansion::Kind::image: glyphs.append(OptionGlyph::picture); break;
    case Expansion::Kind::html: glyphs.append(OptionGlyph::html); break;
    case Expansion::Kind::markdown: glyphs.append(OptionGlyph::markdown); break;
    // These kinds add no glyph here; the form glyph hangs on hasForm() below, not on the kind.
    case Expansion::Kind::text:
    case Expansion::Kind::form:
    case Expansion::Kind::missing: break;
    }
    if (snippet.isDynamic())
        glyphs.append(OptionGlyph::dynamicContent);
    if (snippet.hasForm())
        glyphs.append(OptionGlyph::form);
    if (snippet.runsScript())
        glyphs.append(OptionGlyph::script);
    if (snippet.options.propagateCase)
        glyphs.append(OptionGlyph::caseAffectsExpansion);
    if (snippet.options.word)
        glyphs.append(OptionGlyph::wordBreak);
    if (hasDuplicate)
        glyphs.append(OptionGlyph::duplicateTrigger);
    return glyphs;
}

} // namespace

SnippetRow SnippetRow::make(const Snippet& snippet, const QString& setName, bool hasDuplicate,
                            const ExpansionPreview& preview, const std::optional<QStringList>& aliases)
{
    SnippetRow row;
    row.id = snippet.id;
    row.abbreviation = snippet.displayTrigger();
    if (!snippet.isRegex()) {
        // An empty list that was given is not the same as none: it hides the aliases, while none
        // falls back on the item's own. With ":a" as the abbreviation and ":b" and ":c" to show,
        // the text is ":a, :b, :c".
        const QStringList shown = aliases.value_or(snippet.aliases());
        if (!shown.isEmpty())
            row.abbreviationWithAliases = (QStringList {row.abbreviation} + shown).join(QStringLiteral(", "));
    }
    row.expansion = preview.text(snippet);
    row.description = snippet.label.value_or(QString());
    row.glyphs = glyphsOf(snippet, hasDuplicate);
    row.setName = setName;
    return row;
}

namespace {

const QString dragMarker = QStringLiteral("tavrin-item");

bool isDecimal(QStringView text)
{
    // One sign at most is taken off: "-12" passes, "+-1" does not.
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.sliced(1);
    // The empty test is needed because all_of holds for an empty range, so "" and a lone "-" would
    // pass. Only the digits 0 to 9 count, not those of other scripts.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString SnippetRow::dragPayload(const Snippet::ID& id)
{
    return dragMarker + u'\n' + id.file + u'\n' + QString::number(id.index);
}

std::optional<Snippet::ID> SnippetRow::draggedItem(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() != 3 || lines[0] != dragMarker || !isDecimal(lines[2]))
        return std::nullopt;
    // An index beyond an int's range is refused rather than wrapped, which
    // would name another item.
    bool fits = false;
    const int index = lines[2].toInt(&fits);
    if (!fits)
        return std::nullopt;
    return Snippet::ID {lines[1], index};
}

bool SnippetRow::operator==(const SnippetRow& other) const
{
    // equalTexts here and hashText in the hash must agree on which texts are the same, because
    // equal rows have to hash alike.
    return id == other.id && equalTexts(abbreviation, other.abbreviation)
        && equalTexts(abbreviationWithAliases, other.abbreviationWithAliases)
        && equalTexts(expansion, other.expansion) && equalTexts(description, other.description)
        && glyphs == other.glyphs && equalTexts(setName, other.setName);
}

} // namespace tavrin

size_t std::hash<tavrin::SnippetRow>::operator()(const tavrin::SnippetRow& row) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, row.id);
    tavrin::hashText(seed, row.abbreviation);
    tavrin::hashText(seed, row.abbreviationWithAliases);
    tavrin::hashText(seed, row.expansion);
    tavrin::hashText(seed, row.description);
    // The count marks where the glyphs end and the set name begins.
    tavrin::hashCombine(seed, static_cast<size_t>(row.glyphs.size()));
    for (tavrin::OptionGlyph glyph : row.glyphs)
        tavrin::hashCombine(seed, static_cast<size_t>(glyph));
    tavrin::hashText(seed, row.setName);
    return seed;
}
