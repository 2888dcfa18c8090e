/*
 * Checks how an expansion text is cut into pieces: plain text, references to variables or form
 * fields, and the cursor marker. The table in splitCases feeds two tests, one comparing exact
 * pieces and one checking, with many generated texts added, that the sources of the pieces join
 * back to the input. Later tests cover what builds on the split: the sorted sets of references and
 * a draft's own pieces and cursor check. The last one covers ExpansionKind, which maps each stored
 * expansion to the kind shown for it.
 */
#include "SnippetModel/ExpansionKind.h"
#include "SnippetModel/ExpansionPiece.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using Pieces = QList<ExpansionPiece>;

// A reference to a whole variable has no field at all, which is nullopt and not an empty name.
ExpansionPiece var(const QString& name, const QString& source) { return ExpansionPiece::variable(name, std::nullopt, source); }
ExpansionPiece var(const QString& name, const QString& field, const QString& source) { return ExpansionPiece::variable(name, field, source); }
ExpansionPiece field(const QString& name, const QString& source) { return ExpansionPiece::formField(name, source); }
ExpansionPiece text(const QString& source) { return ExpansionPiece::plainText(source); }
ExpansionPiece cursor() { return ExpansionPiece::cursor("$|$"); }

// A piece's source keeps its braces and inner spaces, so joining the sources must reproduce the
// input exactly.
QString joined(const Pieces& pieces)
{
    QString result;
    for (const ExpansionPiece& piece : pieces)
        result += piece.source;
    return result;
}

// Serves failure messages only; the kind appears as its enum number.
std::string describe(const Pieces& pieces)
{
    std::string result;
    for (const ExpansionPiece& piece : pieces) {
        result += "[" + std::to_string(static_cast<int>(piece.kind)) + " " + piece.name.toStdString();
        if (piece.field)
            result += "." + piece.field->toStdString();
        result += " '" + piece.source.toStdString() + "'] ";
    }
    return result;
}

// Attaches to the character before it, so that the two form one character for the reader; the
// cases use it to spoil a brace, a letter or a marker.
const QString combiningAcute = QStringLiteral("\u0301");

struct SplitCase {
    QString text;
    // Decides whether [[x]] is cut out as a field or stays part of the text around it.
    bool includingFields;
    Pieces pieces;
};

// Built on the first call and returned by reference, so both tests read the same table.
const QList<SplitCase>& splitCases()
{
    // Spaces are allowed next to the braces but not around the dot, and names hold ASCII letters,
    // digits and underscores. With surplus braces the innermost pair wins: {{{a}}} gives "{",
    // {{a}} and "}". Markers are taken from the left without sharing characters, so $|$|$ gives
    // one cursor and the text "|$".
    static const QList<SplitCase> cases {
        {"", false, {}},
        {"plain text", false, {text("plain text")}},
        {"Hi {{name}}!", false, {text("Hi "), var("name", "{{name}}"), text("!")}},
        {"{{ name }}", false, {var("name", "{{ name }}")}},
        {"{{\tname\n}}", false, {var("name", "{{\tname\n}}")}},
        {"a\r\n{{\r\nname\r\n}}\r\nb", false, {text("a\r\n"), var("name", "{{\r\nname\r\n}}"), text("\r\nb")}},
        {"{{form1.city}}", false, {var("form1", "city", "{{form1.city}}")}},
        {"{{ form1.city }}", false, {var("form1", "city", "{{ form1.city }}")}},
        {"{{form1 .city}}", false, {text("{{form1 .city}}")}},
        {"{{form1. city}}", false, {text("{{form1. city}}")}},
        {"{{a.b.c}}", false, {text("{{a.b.c}}")}},
        {"{{a.}}", false, {text("{{a.}}")}},
        {"{{{a}}}", false, {text("{"), var("a", "{{a}}"), text("}")}},
        {"{{a}}}}", false, {var("a", "{{a}}"), text("}}")}},
        {"{{ {{a}} }}", false, {text("{{ "), var("a", "{{a}}"), text(" }}")}},
        {"{{}}", false, {text("{{}}")}},
        {"{{ }}", false, {text("{{ }}")}},
        {"{{a b}}", false, {text("{{a b}}")}},
        {QStringLiteral("{{é}}"), false, {text(QStringLiteral("{{é}}"))}},
        {"{{a-b}}", false, {text("{{a-b}}")}},
        {"{{", false, {text("{{")}},
        {"}}", false, {text("}}")}},
        {"{{a}", false, {text("{{a}")}},
        {"{ {a}}", false, {text("{ {a}}")}},
        {"{{A_9}}{{_}}", false, {var("A_9", "{{A_9}}"), var("_", "{{_}}")}},
        // A combining mark joins the brace or letter before it into another character.
        {"{" + combiningAcute + "{a}}", false, {text("{" + combiningAcute + "{a}}")}},
        {"{{a}}" + combiningAcute, false, {text("{{a}}" + combiningAcute)}},
        {"{{a" + combiningAcute + "}}", false, {text("{{a" + combiningAcute + "}}")}},
        {"{{ " + combiningAcute + "a}}", false, {text("{{ " + combiningAcute + "a}}")}},
        {"e" + combiningAcute + "{{a}}", false, {text("e" + combiningAcute), var("a", "{{a}}")}},
        {"$|$" + combiningAcute, false, {text("$|$" + combiningAcute)}},
        {"[[x]]" + combiningAcute, true, {text("[[x]]" + combiningAcute)}},
        // Short-form fields.
        {"x [[name]] y", false, {text("x [[name]] y")}},
        {"x [[name]] y", true, {text("x "), field("name", "[[name]]"), text(" y")}},
        {"[[ name ]]", true, {field("name", "[[ name ]]")}},
        {"[[a.b]]", true, {text("[[a.b]]")}},
        {"[[a]]{{b}}", false, {text("[[a]]"), var("b", "{{b}}")}},
        {"[[a]]{{b}}", true, {field("a", "[[a]]"), var("b", "{{b}}")}},
        {"[[[a]]]", true, {text("["), field("a", "[[a]]"), text("]")}},
        {"[[]]", true, {text("[[]]")}},
        // The cursor marker.
        {"$|$", false, {cursor()}},
        {"$|$|$", false, {cursor(), text("|$")}},
        {"$$|$", false, {text("$"), cursor()}},
        {"a$|$b$|$", false, {text("a"), cursor(), text("b"), cursor()}},
        {"$ |$", false, {text("$ |$")}},
        {"{{a}}$|$[[b]]", true, {var("a", "{{a}}"), cursor(), field("b", "[[b]]")}},
    };
    return cases;
}

TEST(ExpansionPiece, SplitsEveryNotation)
{
    for (const SplitCase& c : splitCases()) {
        const Pieces pieces = ExpansionPiece::pieces(c.text, c.includingFields);
        EXPECT_EQ(pieces, c.pieces) << c.text.toStdString() << " fields=" << c.includingFields << "\n got "
                                    << describe(pieces);
    }
}

// Guards the rule that splitting loses nothing, whatever the notation. The handwritten texts are
// joined by 13 × 13 × 13 = 2197 generated ones, and each text is split both with and without
// fields.
TEST(ExpansionPiece, PiecesAlwaysJoinBackToTheText)
{
    QStringList texts;
    for (const SplitCase& c : splitCases())
        texts.append(c.text);
    // Every arrangement of a few troublesome characters, so that no boundary
    // between a reference and the text around it can lose or double a character.
    const QStringList parts {"{{", "}}", "[[", "]]", "$|$", "a", ".", " ", "\r\n", combiningAcute, "{", "$", "é"};
    // The first and third part are repeated behind {{x}}, so the same characters meet the
    // reference from both sides. A combining accent as the first part, for example, lands on the
    // closing brace of {{x}}.
    for (const QString& a : parts) {
        for (const QString& b : parts) {
            for (const QString& c : parts)
                texts.append(a + b + c + "{{x}}" + a + c);
        }
    }
    for (const QString& t : texts) {
        for (const bool fields : {false, true}) {
            const Pieces pieces = ExpansionPiece::pieces(t, fields);
            EXPECT_EQ(joined(pieces), t);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                // An empty piece would join back unnoticed, so it needs a check of its own.
                EXPECT_FALSE(pieces[i].source.isEmpty()) << t.toStdString();
                if (i > 0) {
                    // Text between two references must be one piece; two neighbouring text pieces
                    // would also join correctly and hide a needless cut.
                    EXPECT_FALSE(pieces[i].isText() && pieces[i - 1].isText()) << t.toStdString();
                }
            }
        }
    }
}

TEST(ExpansionPiece, SpacedAndTightReferencesHaveEqualKindsButDifferentPieces)
{
    const ExpansionPiece tight = ExpansionPiece::pieces("{{a}}", false).first();
    const ExpansionPiece spaced = ExpansionPiece::pieces("{{ a }}", false).first();
    EXPECT_EQ(tight.kind, spaced.kind);
    EXPECT_EQ(tight.name, spaced.name);
    // Equality includes the source, so code that asks whether two pieces name the same variable
    // has to compare kind and name instead.
    EXPECT_NE(tight, spaced);
}

TEST(ExpansionPiece, ReferencesAreCollectedBySort)
{
    // A reference with a field goes only into fieldReferences: {{a.y}} adds the pair a, y, while
    // the variable a comes from the two plain {{a}}, which the set keeps once. The [[n]] is
    // ignored because fields are off.
    const ExpansionPiece::References withoutFields = ExpansionPiece::references("{{a}} {{f.x}} {{a.y}} [[n]] {{a}}", false);
    EXPECT_EQ(withoutFields.variables, std::set<QString> {"a"});
    EXPECT_EQ(withoutFields.fieldReferences, (std::set<MatchDraft::FieldReference> {{"a", "y"}, {"f", "x"}}));
    EXPECT_TRUE(withoutFields.fields.empty());

    // The cursor marker is a piece but not a reference, so it leaves no trace in the sets.
    const ExpansionPiece::References withFields = ExpansionPiece::references("[[n]] $|$ [[m]] [[n]]", true);
    EXPECT_TRUE(withFields.variables.empty());
    EXPECT_EQ(withFields.fields, (std::set<QString> {"m", "n"}));
}

TEST(ExpansionPiece, FieldReferencesOrderByFormThenFieldInCodePointOrder)
{
    using Ref = MatchDraft::FieldReference;
    // The form name decides first, so field z of form a stands before field a of form b.
    EXPECT_LT((Ref {"a", "z"}), (Ref {"b", "a"}));
    // The chain 1, A, _, a follows the code points 0x31, 0x41, 0x5F and 0x61. An order that
    // ignores letter case would give another sequence.
    EXPECT_LT((Ref {"f", "1"}), (Ref {"f", "A"}));
    EXPECT_LT((Ref {"f", "A"}), (Ref {"f", "_"}));
    EXPECT_LT((Ref {"f", "_"}), (Ref {"f", "a"}));
    // A std::set needs a strict order, in which no element is less than itself.
    EXPECT_FALSE((Ref {"f", "a"}) < (Ref {"f", "a"}));
}

TEST(ExpansionPiece, DraftPiecesFollowTheExpansion)
{
    MatchDraft draft;
    draft.expansion = Expansion::of(Expansion::Kind::text, "[[a]] $|$");
    EXPECT_EQ(draft.pieces(), (Pieces {text("[[a]] "), cursor()}));
    EXPECT_TRUE(draft.hasCursor());

    // Only the kind changes and the text stays, which shows that the draft decides from its
    // current kind whether [[a]] is a field.
    draft.expansion.kind = Expansion::Kind::form;
    EXPECT_TRUE(draft.isShortForm());
    EXPECT_EQ(draft.pieces(), (Pieces {field("a", "[[a]]"), text(" "), cursor()}));

    // The marker counts when characters follow it, but not when spaces break it up as in the next
    // text.
    draft.expansion = Expansion::of(Expansion::Kind::text, "$|$|");
    EXPECT_TRUE(draft.hasCursor());
    draft.expansion = Expansion::of(Expansion::Kind::text, "$ | $");
    EXPECT_FALSE(draft.hasCursor());
    // A new draft has no expansion text, and that gives no pieces, not one empty piece.
    EXPECT_TRUE(MatchDraft {}.pieces().isEmpty());
}

TEST(ExpansionKind, TextFormsAndTheKindOfEachExpansion)
{
    // Round trip over the kinds, which the checks below limit to the exact spelling, letter case
    // included.
    for (const ExpansionKind kind : allExpansionKinds)
        EXPECT_EQ(expansionKindFromText(textOf(kind)), kind);
    EXPECT_EQ(textOf(ExpansionKind::html), QStringLiteral("HTML"));
    EXPECT_EQ(expansionKindFromText(u"text"), std::nullopt);
    EXPECT_EQ(expansionKindFromText(u"PICTURE"), std::nullopt);

    // A short form is shown as text because it is only text with fields, and a missing expansion
    // also falls back to text.
    const QList<std::pair<Expansion, ExpansionKind>> cases {
        {Expansion::of(Expansion::Kind::text, "x"), ExpansionKind::text},
        {Expansion::of(Expansion::Kind::markdown, "x"), ExpansionKind::markdown},
        {Expansion::of(Expansion::Kind::html, "x"), ExpansionKind::html},
        {Expansion::of(Expansion::Kind::image, "x.png"), ExpansionKind::picture},
        {Expansion::of(Expansion::Kind::form, "[[x]]"), ExpansionKind::text},
        {Expansion::missing(), ExpansionKind::text},
    };
    for (const auto& [expansion, kind] : cases)
        EXPECT_EQ(expansionKindOf(expansion), kind);
}

} // namespace
