/*
 * Works out how each dynamic piece of the expansion looks and what a click on it does. chipStyle()
 * resolves a piece against the current draft, its regex groups and the globals of its set, and
 * hands the details to fieldChipStyle() or variableChipStyle(). previewText() reuses the same
 * titles for a plain text version. chipClicked() edits nothing itself: it sets a request, and the
 * signal of that request brings up the editor.
 */
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"

#include "SnippetModel/DateParams.h"
#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/ExpansionPreview.h"
#include "SnippetModel/Humanized.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

// The pointer leads into the list passed in, so callers must keep that list in a local variable
// while they use the result. With duplicate names the first one wins; without a match the result
// is null.
const SnippetVariable* variableNamed(const QList<SnippetVariable>& variables, const QString& name)
{
    for (const SnippetVariable& variable : variables) {
        if (variable.name == name)
            return &variable;
    }
    return nullptr;
}

bool isFormVariable(const MatchDraft& draft, const QString& name)
{
    const std::optional<qsizetype> form = draft.formVariableIndex();
    return form && draft.variables[*form].name == name;
}

// Variable titles are cut to 28 characters, the last an ellipsis.
QString limitedTitle(const QString& title)
{
    // Counted in graphemes, so an emoji or accented letter is never cut in half. A title of 28
    // stays whole; one of 30 keeps 27 and gains the ellipsis, 28 again.
    constexpr qsizetype limit = 28;
    const QStringList characters = UnicodeText::graphemes(title);
    if (characters.size() <= limit)
        return title;
    return characters.mid(0, limit - 1).join(QString()) + QStringLiteral("…");
}

} // namespace

ChipStyle ExpansionSection::chipStyle(const ExpansionPiece& piece) const
{
    // Doubles as the answer for names that resolve to nothing, so a misspelt reference still gets
    // a chip showing its name.
    const ChipStyle unknown {piece.name, QStringLiteral("questionmark.circle"), ChipStyle::Tone::unknown};
    switch (piece.kind) {
    case ExpansionPiece::Kind::cursor:
        return {QStringLiteral("Cursor"), QStringLiteral("character.cursor.ibeam"), ChipStyle::Tone::cursor};
    case ExpansionPiece::Kind::field: return fieldChipStyle(piece.name);
    case ExpansionPiece::Kind::text: return unknown;
    case ExpansionPiece::Kind::variable: break;
    }
    const MatchDraft current = draft();
    // A dotted reference is a field chip only if its first part names the draft's form variable.
    // Otherwise the chip shows both parts, such as "a.b", in the unknown tone.
    if (piece.field) {
        if (isFormVariable(current, piece.name))
            return fieldChipStyle(*piece.field);
        return {piece.name + u'.' + *piece.field, unknown.symbol, ChipStyle::Tone::unknown};
    }
    // The order is the precedence: the item's own variables hide regex groups of the same name,
    // and both hide the set's globals.
    if (const SnippetVariable* own = variableNamed(current.variables, piece.name))
        return variableChipStyle(*own, false);
    if (m_model.draftRegexGroups().contains(piece.name))
        return {piece.name, QStringLiteral("parentheses"), ChipStyle::Tone::variable};
    // setGlobals() returns a copy; held here, it outlives the pointer found in it.
    const QList<SnippetVariable> globals = setGlobals();
    if (const SnippetVariable* global = variableNamed(globals, piece.name))
        return variableChipStyle(*global, true);
    return unknown;
}

ChipStyle ExpansionSection::fieldChipStyle(const QString& name) const
{
    const std::optional<FormField> field = draft().field(name);
    // An empty label counts as none, and the title is then made from the name. A field the draft
    // doesn't know gets the text box symbol.
    const bool hasLabel = field && field->label && !field->label->isEmpty();
    const bool isChoice = field && (field->kind == FormField::Kind::choice || field->kind == FormField::Kind::list);
    return {hasLabel ? *field->label : humanized(name),
            isChoice ? QStringLiteral("list.bullet") : QStringLiteral("character.textbox"), ChipStyle::Tone::field};
}

ChipStyle ExpansionSection::variableChipStyle(const SnippetVariable& variable, bool) const
{
    const QMap<QString, QString> params = variable.scalarParams();
    const auto styled = [](const QString& title, const char* symbol) {
        return ChipStyle {limitedTitle(title), QString::fromLatin1(symbol), ChipStyle::Tone::variable};
    };
    const QString& type = variable.type;
    if (type == u"date") {
        const QTimeZone here = m_model.clock().timeZone();
        // Keeps a missing locale apart from one that is present, even if empty.
        const std::optional<QString> locale = params.contains(QStringLiteral("locale"))
            ? std::optional(params.value(QStringLiteral("locale")))
            : std::nullopt;
        // The title is the date itself, worked out for the present moment with the variable's own
        // format, offset and zone. It therefore goes stale with time, which is why
        // editorSignature() includes the day.
        const QString date = ExpansionPreview::dateText(params.value(QStringLiteral("format"), QStringLiteral("%Y-%m-%d")),
                                                        locale, double(DateParams::offset(variable.params)),
                                                        DateParams::zone(params.value(QStringLiteral("tz")), here),
                                                        m_model.clock().now());
        return styled(date, "calendar");
    }
    if (type == u"clipboard")
        return styled(QStringLiteral("Clipboard"), "doc.on.clipboard");
    if (type == u"match")
        return styled(params.value(QStringLiteral("trigger"), QStringLiteral("Abbreviation")), "arrow.turn.down.right");
    if (type == u"script")
        return styled(QStringLiteral("Script"), "scroll");
    if (type == u"shell")
        return styled(QStringLiteral("Shell"), "terminal");
    if (type == u"choice")
        return styled(QStringLiteral("Choice"), "list.bullet.rectangle");
    if (type == u"random")
        return styled(QStringLiteral("Random"), "dice");
    if (type == u"echo")
        return styled(params.value(QStringLiteral("echo"), variable.name), "textformat");
    if (type == u"form")
        return styled(QStringLiteral("Form"), "list.bullet.rectangle");
    // Types not handled above are shown by their variable name.
    return styled(variable.name, "curlybraces");
}

// Text is copied as it stands, the cursor marker is dropped and chips become their title in
// braces: "Dear " followed by a clipboard variable gives "Dear {Clipboard}".
QString ExpansionSection::previewText() const
{
    const MatchDraft current = draft();
    QString preview;
    for (const ExpansionPiece& piece : ExpansionPiece::pieces(current.expansion.text(), current.isShortForm())) {
        switch (piece.kind) {
        case ExpansionPiece::Kind::text: preview += piece.source; break;
        case ExpansionPiece::Kind::cursor: break;
        case ExpansionPiece::Kind::variable:
        case ExpansionPiece::Kind::field: preview += u'{' + chipStyle(piece).title + u'}'; break;
        }
    }
    return preview;
}

void ExpansionSection::chipClicked(const ExpansionPiece& piece, const QRectF& anchor)
{
    if (isReadOnly())
        return;
    switch (piece.kind) {
    case ExpansionPiece::Kind::cursor:
    case ExpansionPiece::Kind::text: return;
    case ExpansionPiece::Kind::field: openField(piece.name, anchor); return;
    case ExpansionPiece::Kind::variable: break;
    }
    const MatchDraft current = draft();
    if (piece.field) {
        if (isFormVariable(current, piece.name))
            openField(*piece.field, anchor);
        return;
    }
    // Only variables of the item itself open a sheet. Regex groups and globals are not found here,
    // and a form is edited through its fields, so clicks on those do nothing.
    const SnippetVariable* own = variableNamed(current.variables, piece.name);
    if (!own || own->type == u"form")
        return;
    setVariableRequest(VariableRequest {QUuid::createUuid(), *own, piece.name});
}

} // namespace tavrin
