/*
 * Tests the edits on a draft, which joins an expansion text with variables and form fields. A form
 * is written in one of two ways: a short form has [[name]] in its text and the settings in
 * formFields, while a form variable keeps both in its parameters and the text refers to
 * {{form1.name}}. An edit has to keep text, layout and settings in step, and some edits turn a
 * short form into a form variable. Many tests compare whole drafts, so an unwanted change
 * elsewhere fails them too.
 */
#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/MatchDraft.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using Params = QList<ParamEntry>;

ParamValue str(const QString& text) { return ParamValue::string(text); }

// The fourth member, for extra entries, stays empty, so an equality check against this also fails
// if an edit adds extras.
SnippetVariable variable(const QString& name, const QString& type = "echo", Params params = {})
{
    return SnippetVariable {name, type, std::move(params), {}};
}

// Parameters are an ordered list, so "layout" must come before "fields" for equality. Without
// field settings the "fields" entry is left out, which is also how the edits are expected to write
// it.
SnippetVariable formVariable(const QString& name, const QString& layout, Params fields = {})
{
    SnippetVariable form {name, "form", {{"layout", str(layout)}}, {}};
    if (!fields.isEmpty())
        form.params.append({"fields", ParamValue::map(fields)});
    return form;
}

// The fixed trigger makes two drafts built here differ only in what the caller passes.
MatchDraft draft(Expansion::Kind kind, const QString& text, QList<SnippetVariable> variables = {}, Params formFields = {})
{
    MatchDraft d;
    d.triggers = {":t"};
    d.expansion = Expansion::of(kind, text);
    d.variables = std::move(variables);
    d.formFields = std::move(formFields);
    return d;
}

MatchDraft shortForm(const QString& text, Params formFields = {})
{
    return draft(Expansion::Kind::form, text, {}, std::move(formFields));
}

MatchDraft textDraft(const QString& text, QList<SnippetVariable> variables = {})
{
    return draft(Expansion::Kind::text, text, std::move(variables));
}

// Order and duplicates are kept, so comparing names also checks where a variable was inserted.
QStringList names(const QList<SnippetVariable>& variables)
{
    QStringList result;
    for (const SnippetVariable& v : variables)
        result.append(v.name);
    return result;
}

TEST(MatchDraftEditing, FieldsOfBothWaysOfWritingAForm)
{
    // The values are one string with a line break, and reading the field splits it into "red" and
    // "green".
    const Params colour {{"type", str("choice")}, {"values", str("red\ngreen")}};
    const MatchDraft shortDraft = shortForm("[[colour]] [[size]] [[colour]]", {{"colour", ParamValue::map(colour)}});
    EXPECT_EQ(shortDraft.fieldNames(), (QStringList {"colour", "size"}));
    EXPECT_EQ(shortDraft.field("colour"),
              (FormField {"colour", std::nullopt, FormField::Kind::choice, false, "", {"red", "green"}}));
    EXPECT_EQ(shortDraft.field("size"), FormField {"size"});
    EXPECT_EQ(shortDraft.field("other"), std::nullopt);

    const MatchDraft longDraft = textDraft("{{f.colour}}", {variable("x"), formVariable("f", "Colour: [[colour]]\n[[size]] [[colour]]",
                                                                                       {{"colour", ParamValue::map(colour)}})});
    // The index is a position in the whole variable list, where "x" comes first at 0.
    EXPECT_EQ(longDraft.formVariableIndex(), 1);
    // A form variable lists a field as often as its layout shows it, while the short form above
    // lists the repeated "colour" once.
    EXPECT_EQ(longDraft.fieldNames(), (QStringList {"colour", "size", "colour"}));
    // The label comes from the layout line "Colour: [[colour]]". The short form has no layout, so
    // its label is unset.
    EXPECT_EQ(longDraft.fields().first(),
              (FormField {"colour", "Colour", FormField::Kind::choice, false, "", {"red", "green"}}));
    EXPECT_EQ(longDraft.field("size"), FormField {"size"}) << "its line has no simple shape, so no label";

    // Double square brackets mean a field only in a form, not in plain text.
    EXPECT_TRUE(textDraft("[[a]]").fieldNames().isEmpty());
}

TEST(MatchDraftEditing, UnusedNamesSkipEveryNameInUse)
{
    // Numbers are tried from 1, and both variable names and field names in layouts count as used.
    // With form1, form2 and form4 taken the answer is form3; when the caller also rules out form3,
    // it is form5.
    MatchDraft d = textDraft("", {formVariable("form1", "[[form2]]"), variable("x"), formVariable("g", "[[form4]]")});
    EXPECT_EQ(d.unusedName("form", {}), QStringLiteral("form3"));
    EXPECT_EQ(d.unusedName("form", {"form3"}), QStringLiteral("form5"));
    EXPECT_EQ(textDraft("").unusedName("form", {}), QStringLiteral("form1"));

    // "field2" has settings but no placeholder in the text, and its name still counts as used.
    const MatchDraft s = shortForm("[[field1]]", {{"field2", ParamValue::map({})}});
    EXPECT_EQ(s.unusedName("field", {}), QStringLiteral("field3"));
}

TEST(MatchDraftEditing, ShortFormBecomesAFormVariable)
{
    // The new variable has to avoid form1, which the draft already uses, so it becomes form2.
    // Spaces inside the brackets are dropped from the new references, while the cursor mark $|$
    // keeps its place.
    MatchDraft d = shortForm("Hi [[name]], [[ first_name ]] $|$ [[name]]",
                             {{"first_name", ParamValue::map({{"default", str("Sam")}})}, {"name", str("not a map")}});
    d.variables = {variable("form1", "date")};
    d.makeFormVariable();
    EXPECT_EQ(d.expansion, Expansion::of(Expansion::Kind::text, "Hi {{form2.name}}, {{form2.first_name}} $|$ {{form2.name}}"));
    EXPECT_TRUE(d.formFields.isEmpty());
    ASSERT_EQ(d.variables.size(), 2);
    // The layout gets one line for each distinct field, with a label made from its name:
    // "first_name" gives "First name". The settings of "name" are not a map, so they are not
    // carried over.
    EXPECT_EQ(d.variables[1],
              (SnippetVariable {"form2", "form", {{"layout", str("Name: [[name]]\nFirst name: [[first_name]]")},
                                                  {"fields", ParamValue::map({{"first_name", ParamValue::map({{"default", str("Sam")}})}})}},
                                {}}));

    // With no placeholder there is nothing to put in a form variable, so the draft becomes plain
    // text and the leftover settings go.
    MatchDraft noFields = shortForm("no fields", {{"a", ParamValue::map({})}});
    noFields.makeFormVariable();
    EXPECT_EQ(noFields, textDraft("no fields"));

    // A draft that is not a short form is left as it is.
    MatchDraft notShort = textDraft("[[a]]");
    notShort.makeFormVariable();
    EXPECT_EQ(notShort, textDraft("[[a]]"));
}

TEST(MatchDraftEditing, AddingAVariable)
{
    MatchDraft d = shortForm("Hi [[name]]");
    // The returned reference is for the caller to insert; the text does not receive it. The short
    // form is converted first, so the form variable precedes the added one.
    EXPECT_EQ(d.addVariable(variable("date1", "date")), QStringLiteral("{{date1}}"));
    EXPECT_EQ(d.expansion, Expansion::of(Expansion::Kind::text, "Hi {{form1.name}}"));
    EXPECT_EQ(names(d.variables), (QStringList {"form1", "date1"}));
    EXPECT_EQ(d.variables[0].params, (Params {{"layout", str("Name: [[name]]")}}));

    // The conversion happens here too, but without fields it adds no form variable.
    MatchDraft plain = shortForm("Hi there");
    plain.addVariable(variable("v"));
    EXPECT_EQ(plain.expansion, Expansion::of(Expansion::Kind::text, "Hi there"));
    EXPECT_EQ(names(plain.variables), QStringList {"v"});
}

// A rename changes every reference to the variable and nothing else.
TEST(MatchDraftEditing, RenamingAVariableRewritesItsReferences)
{
    struct Case {
        Expansion before;
        Expansion after;
    };
    // A rewritten reference loses its inner spaces and line breaks but keeps its field part, so
    // "{{a.x}}" becomes "{{b.x}}". "{{ab}}" is another name and "[[a]]" is a field, so both stay.
    // A missing expansion comes out as empty text.
    const QList<Case> cases {
        {Expansion::of(Expansion::Kind::text, "{{ a }} and {{a.x}} and {{ab}}"),
         Expansion::of(Expansion::Kind::text, "{{b}} and {{b.x}} and {{ab}}")},
        {Expansion::of(Expansion::Kind::markdown, "**{{a}}**\r\n{{\na\n}}[[a]]$|$"),
         Expansion::of(Expansion::Kind::markdown, "**{{b}}**\r\n{{b}}[[a]]$|$")},
        {Expansion::of(Expansion::Kind::form, "[[a]] {{a}}"), Expansion::of(Expansion::Kind::form, "[[a]] {{b}}")},
        {Expansion::missing(), Expansion::of(Expansion::Kind::text, "")},
    };
    for (const Case& c : cases) {
        MatchDraft d = draft(c.before.kind, c.before.payload, {variable("a"), variable("c", "echo", {{"echo", str("{{a}}")}})});
        d.replaceVariable("a", variable("b", "shell"));
        EXPECT_EQ(d.expansion, c.after) << c.before.payload.toStdString();
        EXPECT_EQ(d.variables, (QList<SnippetVariable> {variable("b", "shell"),
                                                        variable("c", "echo", {{"echo", str("{{a}}")}})}))
            << "references in other variables' parameters stay";
    }

    // When the name stays the same, only the definition changes, and even the spaces in "{{ a }}"
    // survive.
    MatchDraft sameName = textDraft("{{ a }}", {variable("a")});
    sameName.replaceVariable("a", variable("a", "date"));
    EXPECT_EQ(sameName, textDraft("{{ a }}", {variable("a", "date")}));

    // An unknown name changes nothing, and the replacement is not added either.
    MatchDraft missing = textDraft("{{a}}", {variable("a")});
    missing.replaceVariable("z", variable("b"));
    EXPECT_EQ(missing, textDraft("{{a}}", {variable("a")}));

    // Of two variables with the same name, only the first is replaced.
    MatchDraft twice = textDraft("{{a}}", {variable("a"), variable("a", "date")});
    twice.replaceVariable("a", variable("b"));
    EXPECT_EQ(names(twice.variables), (QStringList {"b", "a"}));
}

TEST(MatchDraftEditing, RemovingAVariableRemovesEveryReference)
{
    // Unlike replacing, removing takes out both variables named "a". References with a field part
    // go as well, and the text around them closes up to "xyz".
    MatchDraft d = textDraft("x{{a}}y{{ a.f }}z{{ab}}", {variable("a"), variable("ab"), variable("a", "date")});
    d.removeVariable("a");
    EXPECT_EQ(d, textDraft("xyz{{ab}}", {variable("ab")}));

    // As with replacing, a missing expansion turns into empty text.
    MatchDraft missing = draft(Expansion::Kind::missing, "", {variable("a")});
    missing.removeVariable("a");
    EXPECT_EQ(missing.expansion, Expansion::of(Expansion::Kind::text, ""));
}

TEST(MatchDraftEditing, VariablesReferencingOneAnother)
{
    struct Case {
        const char* what;
        SnippetVariable other;
        bool references;
    };
    // A use can be a whole value equal to the name, the upper-case name after ESPANSO_, or a
    // reference, also inside lists and extras. Names must match in full, so "clip12" and
    // "ESPANSO_CLIP" do not count, and map keys are not searched.
    const QList<Case> cases {
        {"a parameter equal to the name", variable("o", "match", {{"trigger", str("clip1")}}), true},
        {"the environment name in a script", variable("o", "shell", {{"cmd", str("echo $ESPANSO_CLIP1")}}), true},
        {"a reference in a parameter", variable("o", "echo", {{"echo", str("<{{ clip1 }}>")}}), true},
        {"a field reference in a list", variable("o", "echo", {{"args", ParamValue::list({str("{{clip1.x}}")})}}), true},
        {"a reference among the extras", SnippetVariable {"o", "echo", {}, {{"inject", str("{{clip1}}")}}}, true},
        {"a longer name", variable("o", "echo", {{"echo", str("clip12 {{clip12}} $ESPANSO_CLIP")}}), false},
        {"a short-form field", variable("o", "echo", {{"echo", str("[[clip1]]")}}), false},
        {"a map key", variable("o", "echo", {{"clip1", str("x")}}), false},
    };
    for (const Case& c : cases) {
        const MatchDraft d = textDraft("", {variable("clip1", "clipboard"), c.other});
        EXPECT_EQ(d.variablesReferencing("clip1"), c.references) << c.what;
    }
    EXPECT_FALSE(textDraft("", {variable("clip1", "echo", {{"echo", str("{{clip1}}")}})}).variablesReferencing("clip1"))
        << "a variable does not count as using itself";
}

TEST(MatchDraftEditing, AddingFields)
{
    MatchDraft d = textDraft("", {variable("v")});
    // The first field creates form1 and later ones add lines to it. The label decides the line:
    // "City" is used as given, an unset label is made from the name as "Zip", and an empty one
    // leaves the placeholder alone.
    EXPECT_EQ(d.addField(FormField {"city", "City"}), QStringLiteral("{{form1.city}}"));
    EXPECT_EQ(d.addField(FormField {"zip", std::nullopt, FormField::Kind::text, true}), QStringLiteral("{{form1.zip}}"));
    EXPECT_EQ(d.addField(FormField {"note", ""}), QStringLiteral("{{form1.note}}"));
    ASSERT_EQ(d.variables.size(), 2);
    // Only "zip" differs from the default settings, so it alone has an entry under "fields".
    EXPECT_EQ(d.variables[1].params,
              (Params {{"layout", str("City: [[city]]\nZip: [[zip]]\n[[note]]")},
                       {"fields", ParamValue::map({{"zip", ParamValue::map({{"multiline", ParamValue::boolean(true)}})}})}}));
    EXPECT_EQ(d.expansionText(), QString()) << "the caller inserts the reference";

    // In a short form a field is referred to by its placeholder, so no form variable is needed.
    MatchDraft s = shortForm("[[a]]", {{"a", ParamValue::map({{"default", str("x")}})}});
    EXPECT_EQ(s.addField(FormField {"b"}), QStringLiteral("[[b]]"));
    EXPECT_EQ(s.formFields.size(), 1) << "a field without parameters gets no entry";
    // Adding a name that already has settings replaces them as a whole: the old default "x" does
    // not survive beside the new choice.
    s.addField(FormField {"a", std::nullopt, FormField::Kind::choice, false, "", {"p"}});
    EXPECT_EQ(s.formFields, (Params {{"a", ParamValue::map({{"type", str("choice")}, {"values", ParamValue::list({str("p")})}})}}));
}

TEST(MatchDraftEditing, RenamingAFieldOfAFormVariable)
{
    MatchDraft d = textDraft("{{form1.city}}, {{ form1.city }} {{form1}} {{city}} {{other.city}}",
                             {formVariable("form1", "City: [[city]]\nZip: [[zip]]", {{"city", ParamValue::map({{"default", str("Oslo")}})}})});
    // Only "{{form1.city}}" names this field. "{{form1}}" is the whole form, "{{city}}" is a
    // variable and "{{other.city}}" belongs to another one, so these must stay.
    d.replaceField("city", FormField {"town", "Town", FormField::Kind::text, false, "Oslo"});
    EXPECT_EQ(d.expansionText(), QStringLiteral("{{form1.town}}, {{form1.town}} {{form1}} {{city}} {{other.city}}"));
    EXPECT_EQ(d.variables[0].layout(), QStringLiteral("Town: [[town]]\nZip: [[zip]]"));
    // The settings have to move to the new name along with the placeholder; an entry left under
    // "city" would belong to no field.
    EXPECT_EQ(d.variables[0].fieldParams("town"), (Params {{"default", str("Oslo")}}));
    EXPECT_TRUE(d.variables[0].fieldParams("city").isEmpty());

    // This line is not of the form "Label: [[field]]", so the placeholder is renamed but the label
    // "Town" is not written.
    MatchDraft required = textDraft("{{form1.city}}", {formVariable("form1", "[[city]] (required)")});
    required.replaceField("city", FormField {"town", "Town"});
    EXPECT_EQ(required.variables[0].layout(), QStringLiteral("[[town]] (required)"));
    EXPECT_EQ(required.expansionText(), QStringLiteral("{{form1.town}}"));
}

TEST(MatchDraftEditing, ChangingAFieldWithoutRenamingIt)
{
    MatchDraft d = textDraft("{{form1.city}}", {formVariable("form1", "City: [[city]]\nAgain [[city]]")});
    // The new label goes into the first line, which has the simple shape. The second line shows
    // the same field among other words and keeps them.
    d.replaceField("city", FormField {"city", "Town", FormField::Kind::list, false, "", {"a"}, "+"});
    EXPECT_EQ(d.variables[0].layout(), QStringLiteral("Town: [[city]]\nAgain [[city]]"));
    // The order of the entries matters for this comparison: type, values, then separator.
    EXPECT_EQ(d.variables[0].fieldParams("city"),
              (Params {{"type", str("list")}, {"values", ParamValue::list({str("a")})}, {"separator", str("+")}}));

    // A line of another shape keeps its words whatever the label.
    MatchDraft other = textDraft("", {formVariable("form1", "Pick [[city]] now")});
    other.replaceField("city", FormField {"city", "Town"});
    EXPECT_EQ(other.variables[0].layout(), QStringLiteral("Pick [[city]] now"));

    // The form has no field "zip", so nothing is renamed and "zap" is not added.
    MatchDraft unknown = textDraft("", {formVariable("form1", "[[city]]")});
    const MatchDraft before = unknown;
    unknown.replaceField("zip", FormField {"zap"});
    EXPECT_EQ(unknown, before);
}

TEST(MatchDraftEditing, RenamingAShortFormField)
{
    MatchDraft d = shortForm("[[a]] {{a}} [[ a ]] [[ab]]", {{"a", ParamValue::map({{"default", str("x")}})},
                                                          {"ab", ParamValue::map({{"default", str("y")}})}});
    // "{{a}}" is a variable reference and "[[ab]]" a longer name, so neither changes. The renamed
    // entry moves to the end of the settings, after "ab".
    d.replaceField("a", FormField {"b", std::nullopt, FormField::Kind::text, false, "x"});
    EXPECT_EQ(d.expansion, Expansion::of(Expansion::Kind::form, "[[b]] {{a}} [[b]] [[ab]]"));
    EXPECT_EQ(d.formFields, (Params {{"ab", ParamValue::map({{"default", str("y")}})},
                                     {"b", ParamValue::map({{"default", str("x")}})}}));

    d.replaceField("b", FormField {"b"});
    EXPECT_EQ(d.formFields, (Params {{"ab", ParamValue::map({{"default", str("y")}})}})) << "no settings, no entry";
}

TEST(MatchDraftEditing, RemovingFields)
{
    // The reference goes, and the form variable with its last field.
    MatchDraft only = textDraft("Hi {{form1.city}}!", {formVariable("form1", "City: [[city]]", {{"city", ParamValue::map({{"default", str("x")}})}})});
    only.removeField("city");
    EXPECT_EQ(only, textDraft("Hi !"));

    // Without a reference in the text the field is removed from the variable directly.
    MatchDraft unreferenced = textDraft("", {formVariable("form1", "City: [[city]]\nZip: [[zip]]")});
    unreferenced.removeField("city");
    // The whole line goes, label and line break included, not just the placeholder.
    EXPECT_EQ(unreferenced.variables, QList<SnippetVariable> {formVariable("form1", "Zip: [[zip]]")});

    MatchDraft s = shortForm("[[a]] and [[b]]", {{"a", ParamValue::map({{"default", str("x")}})}});
    // The placeholder and its settings go, but the spaces beside it stay. One field is left, so
    // the draft is still a short form.
    s.removeField("a");
    EXPECT_EQ(s, shortForm(" and [[b]]"));
    // Removing the last field turns the short form into plain text.
    s.removeField("b");
    EXPECT_EQ(s, textDraft(" and "));

    // "x" is an echo variable, so "y" is not a form field although the reference looks like one.
    MatchDraft noForm = textDraft("{{x.y}}", {variable("x")});
    noForm.removeField("y");
    EXPECT_EQ(noForm, textDraft("{{x.y}}", {variable("x")}));
}

TEST(MatchDraftEditing, DroppingWhatTheTextNoLongerRefersTo)
{
    // The draft already holds the text after an edit, and the text before it is passed in.
    // Comparing the two shows which references the edit took away; only those can lead to a
    // removal.
    struct Case {
        const char* what;
        QList<SnippetVariable> variables;
        QString before;
        QString after;
        QStringList remaining;
    };
    const SnippetVariable clip = variable("clip1", "clipboard");
    // A lost "{{form1}}" does not remove the form, but losing the reference to its last field
    // does. A variable that another one still uses is kept even when its own reference is gone.
    const QList<Case> cases {
        {"a deleted reference", {clip}, "a {{clip1}}", "a ", {}},
        {"a parameter equal to the name keeps it", {clip, variable("m", "match", {{"trigger", str("clip1")}})}, "{{clip1}}{{m}}", "{{m}}", {"clip1", "m"}},
        {"an environment name keeps it", {clip, variable("s", "shell", {{"cmd", str("$ESPANSO_CLIP1")}})}, "{{clip1}}{{s}}", "{{s}}", {"clip1", "s"}},
        {"a reference in a parameter keeps it", {clip, variable("e", "echo", {{"echo", str("{{clip1}}")}})}, "{{clip1}}{{e}}", "{{e}}", {"clip1", "e"}},
        {"still referred to elsewhere", {clip}, "{{clip1}} {{clip1}}", "{{clip1}}", {"clip1"}},
        {"a reference the old text did not hold", {clip}, "x", "", {"clip1"}},
        {"a plain reference to a form", {formVariable("form1", "[[a]]")}, "{{form1}}", "", {"form1"}},
        {"the last field of a form", {formVariable("form1", "[[a]]")}, "{{form1.a}}", "", {}},
        {"one of two fields", {formVariable("form1", "[[a]] [[b]]")}, "{{form1.a}}{{form1.b}}", "{{form1.b}}", {"form1"}},
        {"a field of a variable that is no form", {variable("form1")}, "{{form1.a}}", "", {"form1"}},
        // Names are handled in code-point order, so the user "a" goes before "z" is looked at.
        {"a variable used only by one removed earlier", {variable("z"), variable("a", "echo", {{"echo", str("{{z}}")}})}, "{{a}}{{z}}", "", {}},
    };
    for (const Case& c : cases) {
        MatchDraft d = textDraft(c.after, c.variables);
        d.dropUnreferenced(c.before);
        EXPECT_EQ(names(d.variables), c.remaining) << c.what;
        EXPECT_EQ(d.expansionText(), c.after) << c.what;
    }

    // The lost field takes its layout line and its settings along. Those were the only settings,
    // so the whole "fields" entry must go too.
    MatchDraft partial = textDraft("{{form1.b}}", {formVariable("form1", "A: [[a]]\nB: [[b]]", {{"a", ParamValue::map({{"default", str("x")}})}})});
    partial.dropUnreferenced("{{form1.a}}{{form1.b}}");
    EXPECT_EQ(partial.variables, QList<SnippetVariable> {formVariable("form1", "B: [[b]]")});
}

TEST(MatchDraftEditing, DroppingShortFormFields)
{
    // Both fields were in the old text, but only "b" is in the new one, so only the settings of
    // "a" are dropped.
    MatchDraft d = shortForm("[[b]]", {{"a", ParamValue::map({{"default", str("x")}})}, {"b", ParamValue::map({{"default", str("y")}})}});
    d.variables = {variable("v")};
    d.dropUnreferenced("[[a]][[b]]{{v}}");
    EXPECT_EQ(d.formFields, (Params {{"b", ParamValue::map({{"default", str("y")}})}}));
    EXPECT_EQ(names(d.variables), QStringList {"v"}) << "variables of a short form are not touched";

    // Losing the last field turns the draft into plain text, which also clears the settings of
    // "z", a name neither text mentions.
    MatchDraft last = shortForm("plain", {{"a", ParamValue::map({{"default", str("x")}})}, {"z", ParamValue::map({})}});
    last.dropUnreferenced("[[a]]");
    EXPECT_EQ(last, textDraft("plain"));

    MatchDraft never = shortForm("plain");
    never.dropUnreferenced("plain too");
    EXPECT_TRUE(never.isShortForm()) << "a text that held no field before stays a short form";
}

TEST(MatchDraftEditing, SwitchingTheExpansionKind)
{
    // ExpansionKind is the choice passed in, while Expansion::Kind is what the draft stores. A
    // short form already counts as text, so choosing text must not convert it.
    MatchDraft s = shortForm("Hi [[field]]");
    s.setKind(ExpansionKind::text);
    EXPECT_EQ(s, shortForm("Hi [[field]]"));
    // Markdown cannot hold the short form's placeholders, so the fields move to a form variable
    // first.
    s.setKind(ExpansionKind::markdown);
    EXPECT_EQ(s.expansion, Expansion::of(Expansion::Kind::markdown, "Hi {{form1.field}}"));
    EXPECT_EQ(names(s.variables), QStringList {"form1"});

    // The payload of an image is a file name rather than text, so switching to a text kind is
    // ignored.
    MatchDraft picture = draft(Expansion::Kind::image, "a.png");
    picture.setKind(ExpansionKind::html);
    EXPECT_EQ(picture.expansion, Expansion::of(Expansion::Kind::image, "a.png"));

    // Choosing text leaves a missing expansion missing, while choosing another kind creates an
    // empty one.
    MatchDraft missing = draft(Expansion::Kind::missing, "");
    missing.setKind(ExpansionKind::text);
    EXPECT_EQ(missing.expansion, Expansion::missing());
    missing.setKind(ExpansionKind::html);
    EXPECT_EQ(missing.expansion, Expansion::of(Expansion::Kind::html, ""));

    MatchDraft html = draft(Expansion::Kind::html, "<b>{{a}}</b>", {variable("a")});
    // Text cannot become a picture either, so the kind stays html.
    html.setKind(ExpansionKind::picture);
    EXPECT_EQ(html.expansion.kind, Expansion::Kind::html);
    // Between text kinds the payload is kept as written, so the tags become literal text and the
    // variables stay.
    html.setKind(ExpansionKind::text);
    EXPECT_EQ(html, draft(Expansion::Kind::text, "<b>{{a}}</b>", {variable("a")}));
}

} // namespace
