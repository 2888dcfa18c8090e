/*
 * Checks how form fields are read from parameter entries and written back, and how a form
 * variable's layout text names, labels, renames and drops fields. FormField::fromParams turns
 * entries into a field and writeInto merges a field into an existing list. SnippetVariable
 * supplies the label from its layout and the entries from its "fields" map. Params is a QList, so
 * comparing two of them also checks the order of the entries.
 */
#include "SnippetModel/FormField.h"
#include "SnippetModel/Humanized.h"
#include "SnippetModel/SnippetVariable.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using Params = QList<ParamEntry>;

ParamValue str(const QString& text) { return ParamValue::string(text); }

ParamValue strings(const QStringList& texts)
{
    QList<ParamValue> elements;
    for (const QString& text : texts)
        elements.append(str(text));
    return ParamValue::list(elements);
}

// Reduces entries to their keys in list order, for checks where an entry's presence and place
// matter but not its value.
QStringList keys(const Params& params)
{
    QStringList result;
    for (const ParamEntry& entry : params)
        result.append(entry.key);
    return result;
}

TEST(FormField, ValuesFromEveryShapeOfParameter)
{
    struct Case {
        const char* what;
        std::optional<ParamValue> value;
        QStringList values;
    };
    // A string is split at line breaks, trimmed and rid of empty lines, while a list is taken
    // element by element and keeps "". Scalars inside a list become their text, so 3 gives "3",
    // but an integer or bool standing alone gives no values at all.
    const QList<Case> cases {
        {"absent", std::nullopt, {}},
        {"lines trimmed, empty ones dropped", str("a\n  b \n\n\n"), {"a", "b"}},
        {"every kind of line break", str(QStringLiteral("a\r\nb\rc\vd\fe\u0085f\u2028g\u2029h")),
         {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"tabs and other space separators trimmed", str(QStringLiteral("\t\u00A0x\u3000")), {"x"}},
        {"list of scalars, nested lists skipped, empty strings kept",
         ParamValue::list({str("a"), ParamValue::integer(3), ParamValue::boolean(true), ParamValue::list({str("n")}),
                           ParamValue::map({}), str(""), ParamValue::other("1.5")}),
         {"a", "3", "true", "", "1.5"}},
        {"integer", ParamValue::integer(3), {}},
        {"bool", ParamValue::boolean(true), {}},
        {"other scalar", ParamValue::other("~"), {}},
        {"map", ParamValue::map({{"a", str("b")}}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormField::valuesFrom(c.value), c.values) << c.what;
}

TEST(FormField, ReadsLeniently)
{
    struct Case {
        const char* what;
        Params params;
        FormField field;
    };
    // Unusable entries do not make reading fail; they fall back to what a missing entry gives. The
    // type must match in exact case, so "Choice" reads like no type, and multiline needs the bool
    // rather than the text "true". A default or separator may be another scalar and is taken as
    // its text, so the integer 5 becomes "5".
    const QList<Case> cases {
        {"no parameters", {}, FormField {"f", std::nullopt}},
        {"list with everything",
         {{"type", str("list")}, {"values", strings({"x", "y"})}, {"default", str("x")}, {"separator", str(", ")}},
         FormField {"f", std::nullopt, FormField::Kind::list, false, "x", {"x", "y"}, ", "}},
        {"choice", {{"type", str("choice")}, {"values", str("x\ny")}},
         FormField {"f", std::nullopt, FormField::Kind::choice, false, "", {"x", "y"}, std::nullopt}},
        {"type is case-sensitive", {{"type", str("Choice")}}, FormField {"f", std::nullopt}},
        {"type that is no scalar", {{"type", strings({"list"})}}, FormField {"f", std::nullopt}},
        {"multiline only as the bool true", {{"multiline", str("true")}}, FormField {"f", std::nullopt}},
        {"multiline", {{"multiline", ParamValue::boolean(true)}},
         FormField {"f", std::nullopt, FormField::Kind::text, true}},
        {"default as an integer, separator as other",
         {{"default", ParamValue::integer(5)}, {"separator", ParamValue::other("1.0")}},
         FormField {"f", std::nullopt, FormField::Kind::text, false, "5", {}, "1.0"}},
        {"default that is no scalar", {{"default", ParamValue::map({})}}, FormField {"f", std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormField::fromParams("f", std::nullopt, c.params), c.field) << c.what;
    // The label is handed in by the caller and not looked up in the parameters, so it is there
    // even when the list is empty.
    EXPECT_EQ(FormField::fromParams("f", "Label", {}).label, QStringLiteral("Label"));
}

TEST(FormField, WritingKeepsEntriesItDoesNotOwnAndEntriesThatAlreadyAgree)
{
    // "width" and "note" are keys the field knows nothing of. The integer default and the
    // line-broken values are spellings that a careless write would turn into a string and a list.
    const Params original {{"width", ParamValue::integer(40)},
                           {"default", ParamValue::integer(5)},
                           {"values", str("a\nb")},
                           {"type", str("choice")},
                           {"note", str("kept")}};
    FormField field = FormField::fromParams("f", std::nullopt, original);
    // writeInto merges, so it has to start from the entries the field was read from; starting from
    // an empty list would lose "width" and "note".
    Params written = original;
    field.writeInto(written);
    EXPECT_EQ(written, original) << "an unchanged field changes nothing, an integer default stays an integer";

    // Changed entries are replaced where they stand and new keys go to the end: "default" turns
    // from 5 into "b" in second place, and "separator" lands after "note". The values now differ
    // from "a\nb", so they are written as a list.
    field.values = {"a", "b", "c"};
    field.defaultValue = "b";
    field.kind = FormField::Kind::list;
    field.separator = "+";
    field.writeInto(written);
    EXPECT_EQ(written, (Params {{"width", ParamValue::integer(40)},
                                {"default", str("b")},
                                {"values", strings({"a", "b", "c"})},
                                {"type", str("list")},
                                {"note", str("kept")},
                                {"separator", str("+")}}));

    // The field still holds three values and the separator "+", so it is the kind that makes their
    // entries go, not their being empty. A text field needs no type entry either, and the cleared
    // default is removed rather than written as "".
    field.kind = FormField::Kind::text;
    field.defaultValue.clear();
    field.isMultiline = true;
    field.writeInto(written);
    EXPECT_EQ(written, (Params {{"width", ParamValue::integer(40)}, {"note", str("kept")},
                                {"multiline", ParamValue::boolean(true)}}));
}

TEST(FormField, WritingDropsOnlyEntriesWithoutEffect)
{
    struct Case {
        const char* what;
        Params params;
        QStringList keysAfter;
    };
    // Each field is read and written straight back, so a key disappears only because it has no
    // effect. "text" stays because it agrees with the field's kind; "Choice" was read as a text
    // field, so keeping it would leave an entry that says something else.
    const QList<Case> cases {
        {"a text field's own type stays", {{"type", str("text")}}, {"type"}},
        {"an unknown type of a text field goes", {{"type", str("Choice")}}, {}},
        {"multiline that is not the bool true", {{"multiline", str("true")}, {"x", str("y")}}, {"x"}},
        {"an empty default", {{"default", str("")}}, {}},
        {"values and separator of a text field", {{"values", str("a")}, {"separator", str(",")}}, {}},
        {"separator of a choice field", {{"type", str("choice")}, {"separator", str(",")}}, {"type"}},
        {"multiline of a list field", {{"type", str("list")}, {"multiline", ParamValue::boolean(true)}}, {"type"}},
    };
    for (const Case& c : cases) {
        // The write goes into a copy, since the case's own parameters are still needed as input on
        // the next line.
        Params written = c.params;
        FormField::fromParams("f", std::nullopt, c.params).writeInto(written);
        EXPECT_EQ(keys(written), c.keysAfter) << c.what;
    }
}

TEST(FormField, ClearedChoicesAreWrittenAsAnEmptyList)
{
    FormField choice {"f", std::nullopt, FormField::Kind::choice, false, "", {"a"}};
    Params written = choice.params();
    EXPECT_EQ(written, (Params {{"type", str("choice")}, {"values", strings({"a"})}}));
    // The key must neither keep the old "a" nor vanish: a choice field without values still writes
    // "values", holding an empty list.
    choice.values.clear();
    choice.writeInto(written);
    EXPECT_EQ(written, (Params {{"type", str("choice")}, {"values", ParamValue::list({})}}));
    // The name is not one of the parameters, and a field with every setting at its default writes
    // none.
    EXPECT_TRUE(FormField {"f"}.params().isEmpty());
}

// Puts "layout" first and the extra entries after it; the checks on key order further down rely on
// this.
SnippetVariable form(const QString& layout, Params extra = {})
{
    SnippetVariable variable {"form1", "form", {{"layout", str(layout)}}, {}};
    variable.params += extra;
    return variable;
}

TEST(FormLayout, FieldNamesAndLabels)
{
    // A field is listed each time it occurs, spaces inside the brackets are trimmed off, and {{x}}
    // is not a field.
    EXPECT_EQ(form("Name: [[a]]\n[[b]] and [[a]]\n{{x}} [[ c ]]").layoutFieldNames(), (QStringList {"a", "b", "a", "c"}));
    const SnippetVariable listLayout {"f", "form", {{"layout", strings({"[[a]]"})}}, {}};
    const SnippetVariable numberLayout {"f", "form", {{"layout", ParamValue::integer(7)}}, {}};
    // A list is no usable layout and reads as empty text, whereas an integer reads as its digits.
    EXPECT_EQ(listLayout.layout(), QString());
    EXPECT_EQ(numberLayout.layout(), QStringLiteral("7"));

    struct Case {
        QString layout;
        std::optional<QString> label;
    };
    // The label is the text before the reference, trimmed and without one closing colon, so "Name
    // ::" gives "Name :". It exists only if the reference ends its line. An empty label means the
    // field stands alone on the line, std::nullopt that no label was found. The first line naming
    // the field decides: "Pick [[n]] now" has no label, and the later "Name: [[n]]" is not tried.
    const QList<Case> cases {
        {"Name: [[n]]", "Name"},
        {"Name:[[n]]", "Name"},
        {"  Name :: [[n]]", "Name :"},
        {"[[n]]", ""},
        {"  [[n]]", ""},
        {"[[a]][[n]]", "[[a]]"},
        {"Name: [[n]] (required)", std::nullopt},
        {"Pick [[n]] now", std::nullopt},
        {"Other: [[a]]", std::nullopt},
        {"Pick [[n]] now\nName: [[n]]", std::nullopt},
        {"Other: [[a]]\nName: [[n]]", "Name"},
        {"Name: [[n]]\r\n", std::nullopt}, // the line keeps its carriage return
    };
    for (const Case& c : cases)
        EXPECT_EQ(form(c.layout).labelOfField("n"), c.label) << c.layout.toStdString();

    EXPECT_EQ(SnippetVariable::layoutLine("City", "city"), QStringLiteral("City: [[city]]"));
    // An empty and an absent label give the same bare reference, which labelOfField reads back as
    // "".
    EXPECT_EQ(SnippetVariable::layoutLine("", "city"), QStringLiteral("[[city]]"));
    EXPECT_EQ(SnippetVariable::layoutLine(std::nullopt, "city"), QStringLiteral("[[city]]"));
}

TEST(FormLayout, FieldParametersLiveInTheFieldsMap)
{
    SnippetVariable variable = form("[[a]]", {{"other", str("kept")}});
    EXPECT_TRUE(variable.fieldParams("a").isEmpty());

    // The first call has to create the "fields" entry, which lands behind the existing keys; the
    // second adds to the same map.
    variable.setFieldParams(Params {{"type", str("choice")}}, "a");
    variable.setFieldParams(Params {{"default", str("x")}}, "b");
    EXPECT_EQ(variable.fieldParams("a"), (Params {{"type", str("choice")}}));
    EXPECT_EQ(keys(variable.params), (QStringList {"layout", "other", "fields"}));

    // An empty list and std::nullopt both clear a field's settings. Clearing "a" must leave "b"
    // alone, and once neither has settings the "fields" key itself goes.
    variable.setFieldParams(Params {}, "a");
    EXPECT_TRUE(variable.fieldParams("a").isEmpty());
    EXPECT_EQ(variable.fieldParams("b"), (Params {{"default", str("x")}}));
    variable.setFieldParams(std::nullopt, "b");
    EXPECT_EQ(keys(variable.params), (QStringList {"layout", "other"}));

    // A field entry that is a string instead of a map reads as no parameters.
    SnippetVariable odd = form("[[a]]", {{"fields", ParamValue::map({{"a", str("not a map")}})}});
    EXPECT_TRUE(odd.fieldParams("a").isEmpty());
}

TEST(FormLayout, RenamingAFieldRewritesItsLines)
{
    struct Case {
        QString layout;
        std::optional<QString> label;
        QString after;
    };
    // The first line naming the field decides whether the new label is used. If that line has a
    // label, other lines with the field are rebuilt as well, so "Again [[ city ]]!" becomes "Town:
    // [[town]]" and loses its own text. If it has none, as in "[[city]] (required)", just the name
    // inside the brackets changes. Without a new label the old one stays.
    const QList<Case> cases {
        {"City: [[city]]\nZip: [[zip]]", "Town", "Town: [[town]]\nZip: [[zip]]"},
        {"City: [[city]]", std::nullopt, "City: [[town]]"},
        {"[[city]] (required)", "Town", "[[town]] (required)"},
        {"City: [[city]]\nAgain [[ city ]]!", "Town", "Town: [[town]]\nTown: [[town]]"},
        {"Again [[city]] and [[city]]\nCity: [[city]]", "Town", "Again [[town]] and [[town]]\nCity: [[town]]"},
    };
    for (const Case& c : cases) {
        SnippetVariable variable = form(c.layout);
        variable.renameLayoutField("city", "town", c.label);
        EXPECT_EQ(variable.layout(), c.after) << c.layout.toStdString();
    }
}

TEST(FormLayout, RemovingAFieldDropsLinesLeftWithoutReferences)
{
    SnippetVariable variable = form("Name: [[a]]\nAge: [[b]]\n[[b]] and {{x}}");
    // "Age: [[b]]" goes completely because no reference is left on it. The last line stays, since
    // {{x}} is a reference too, and keeps its leading space.
    variable.removeLayoutField("b");
    EXPECT_EQ(variable.layout(), QStringLiteral("Name: [[a]]\n and {{x}}"));
    variable.removeLayoutField("a");
    EXPECT_EQ(variable.layout(), QStringLiteral(" and {{x}}"));

    // The cursor mark $|$ also counts as a reference and saves its line.
    SnippetVariable cursorLine = form("[[b]]$|$\n[[b]][[c]]");
    cursorLine.removeLayoutField("b");
    EXPECT_EQ(cursorLine.layout(), QStringLiteral("$|$\n[[c]]"));
}

TEST(FormLayout, ALayoutWithoutTheFieldIsLeftAsWritten)
{
    // layout() reads this 7 as text, so an edit that always wrote the layout back would turn the
    // integer into the string "7".
    const SnippetVariable numeric {"f", "form", {{"layout", ParamValue::integer(7)}}, {}};
    SnippetVariable variable = numeric;
    variable.removeLayoutField("a");
    variable.renameLayoutField("a", "b", "B");
    EXPECT_EQ(variable, numeric);
    // Without a layout there is nothing to edit, and no empty "layout" entry may be created.
    SnippetVariable noLayout {"f", "form", {}, {}};
    noLayout.removeLayoutField("a");
    EXPECT_TRUE(noLayout.params.isEmpty());
}

// A field keeps its settings through a read and a write in either way of
// writing a form: a short form's "form_fields" entry, or a form variable's
// "fields" entry together with its layout line.
TEST(FormLayout, AFieldRoundTripsInBothWaysOfWritingAForm)
{
    // The values are one line-broken string, so the equality checks below also show that an
    // unchanged field is not rewritten in list form.
    const Params settings {{"type", str("list")}, {"values", str("red\ngreen")}, {"separator", str("; ")}};

    // Short form: no label, the entry's map is the whole definition.
    QList<ParamEntry> formFields {{"colour", ParamValue::map(settings)}};
    // The dereferences hold because formFields was just built with a map under "colour".
    const FormField shortField = FormField::fromParams("colour", std::nullopt, *ParamEntry::valueFor("colour", formFields)->entries());
    EXPECT_EQ(shortField.values, (QStringList {"red", "green"}));
    Params shortWritten = *ParamEntry::valueFor("colour", formFields)->entries();
    shortField.writeInto(shortWritten);
    EXPECT_EQ(shortWritten, settings);

    // Long form: the label comes from the layout, the settings from "fields".
    SnippetVariable variable = form("Colour: [[colour]]");
    variable.setFieldParams(settings, "colour");
    const FormField longField = FormField::fromParams("colour", variable.labelOfField("colour"), variable.fieldParams("colour"));
    EXPECT_EQ(longField.label, QStringLiteral("Colour"));
    EXPECT_EQ(longField.values, shortField.values);
    EXPECT_EQ(longField.separator, shortField.separator);
    // longWritten is a list of its own, so the merged entries reach the variable only through the
    // setFieldParams call below.
    Params longWritten = variable.fieldParams("colour");
    longField.writeInto(longWritten);
    variable.setFieldParams(longWritten, "colour");
    EXPECT_EQ(variable.fieldParams("colour"), settings);
    EXPECT_EQ(variable.layout(), QStringLiteral("Colour: [[colour]]"));
}

TEST(FormLayout, ChipLabelsAndHumanisedNames)
{
    // An empty type gets the general label "var", and a type without a short label is shown as it
    // is. Case matters: "echo" becomes "text" but "Echo" stays.
    const QList<std::pair<QString, QString>> chips {
        {"clipboard", "clip"}, {"match", "abbr"}, {"echo", "text"}, {"", "var"}, {"shell", "shell"}, {"Echo", "Echo"}};
    for (const auto& [type, label] : chips)
        EXPECT_EQ(SnippetVariable::chipLabel(type), label) << type.toStdString();

    // Underscores part the words, runs of them collapse, and only the first letter is raised, so
    // "__a__b" gives "A b". A name made only of underscores is kept, as it would otherwise end up
    // blank. "ß" becomes "SS" in upper case, so the result can be longer than the name.
    const QList<std::pair<QString, QString>> names {
        {"first_name", "First name"}, {"__a__b", "A b"}, {"URL_path", "URL path"}, {"firstName", "FirstName"},
        {"___", "___"}, {"", ""}, {QStringLiteral("ßtraße"), QStringLiteral("SStraße")}};
    for (const auto& [name, label] : names)
        EXPECT_EQ(humanized(name), label) << name.toStdString();
}

} // namespace
