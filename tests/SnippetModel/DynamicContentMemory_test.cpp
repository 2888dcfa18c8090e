/*
 * Checks that variables and form fields cut from a draft's expansion text return with their
 * settings once the text names them again. Most tests drive a MatchDraft through replaceText,
 * which records the draft in a DynamicContentMemory, sets the new text, drops what that text no
 * longer references and restores what it names again. The memory outlives single edits, so the
 * steps inside a test build on one another and cannot be reordered. A new memory stands for a new
 * item, which knows nothing of the previous one.
 */
#include "SnippetModel/DynamicContentMemory.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using Params = QList<ParamEntry>;

ParamValue str(const QString& text) { return ParamValue::string(text); }

SnippetVariable formVariable(const QString& name, const QString& layout, Params fields = {})
{
    // The layout sits in the variable's parameters next to the optional "fields" map; the last
    // member, left empty here, is the place where date1 keeps inject_vars.
    SnippetVariable form {name, "form", {{"layout", str(layout)}}, {}};
    // A form without field settings gets a layout parameter alone, as in formVariable("f",
    // "[[a]]").
    if (!fields.isEmpty())
        form.params.append({"fields", ParamValue::map(fields)});
    return form;
}

// The App model's replacement of the expansion text, step by step.
void replaceText(MatchDraft& draft, DynamicContentMemory& memory, const QString& text)
{
    // Has to be read before setExpansionText replaces it, because dropUnreferenced takes the old
    // text as its argument.
    const QString previous = draft.expansionText();
    // Must precede dropUnreferenced: whatever that removes is gone from the draft, and restore can
    // then find it only in the memory.
    memory.remember(draft);
    draft.setExpansionText(text);
    draft.dropUnreferenced(previous);
    draft.restore(memory);
}

// The variables are taken as given, whether or not the text refers to them; RememberingOnlyGrows
// relies on this with an empty text.
MatchDraft textDraft(const QString& text, QList<SnippetVariable> variables = {})
{
    MatchDraft draft;
    draft.triggers = {":t"};
    draft.expansion = Expansion::of(Expansion::Kind::text, text);
    draft.variables = std::move(variables);
    return draft;
}

// Carries an integer parameter and an entry outside its parameters, so comparing it after a
// restore shows that more than plain text settings survived.
const SnippetVariable date1 {"date1", "date", {{"format", str("%Y")}, {"offset", ParamValue::integer(86400)}}, {{"inject_vars", ParamValue::boolean(false)}}};
const SnippetVariable echo1 {"echo1", "echo", {{"echo", str("hi")}}, {}};

TEST(DynamicContentMemory, ACutVariableComesBackWithItsSettings)
{
    DynamicContentMemory memory;
    MatchDraft draft = textDraft("Today {{date1}} and {{echo1}}", {date1, echo1});
    // Only date1 loses its reference, so echo1 has to stay where it is.
    replaceText(draft, memory, "Today  and {{echo1}}");
    EXPECT_EQ(draft.variables, QList<SnippetVariable> {echo1});
    // The spaced form {{ date1 }} counts as a reference too, and the text itself must keep those
    // spaces.
    replaceText(draft, memory, "{{echo1}} then {{ date1 }}");
    EXPECT_EQ(draft.variables, (QList<SnippetVariable> {echo1, date1})) << "restored as the last variable";
    EXPECT_EQ(draft.expansionText(), QStringLiteral("{{echo1}} then {{ date1 }}"));
}

TEST(DynamicContentMemory, OnlyWhatWasPartOfTheDraftComesBack)
{
    DynamicContentMemory memory;
    MatchDraft draft = textDraft("{{date1}}", {date1});
    // This step puts date1 into the memory and drops it from the draft. The two names in the new
    // text were not in the draft, so nothing is invented for them.
    replaceText(draft, memory, "{{never}} {{form9.x}}");
    EXPECT_TRUE(draft.variables.isEmpty());

    // Another item starts with an empty memory: a reference pasted from the previous one restores nothing.
    DynamicContentMemory fresh;
    MatchDraft other = textDraft("");
    replaceText(other, fresh, "{{date1}}");
    EXPECT_TRUE(other.variables.isEmpty());

    // A variable still defined is not restored a second time.
    MatchDraft defined = textDraft("{{date1}}", {date1});
    // The memory still holds date1 from the first step, so a restore that did not look at the
    // draft's own variables would add a duplicate.
    replaceText(defined, memory, "{{date1}}{{date1}}");
    EXPECT_EQ(defined.variables, QList<SnippetVariable> {date1});
}

TEST(DynamicContentMemory, ShortFormFieldsComeBack)
{
    DynamicContentMemory memory;
    MatchDraft draft = textDraft("");
    // Short-form fields belong to a form expansion, so the text expansion made by textDraft is
    // replaced.
    draft.expansion = Expansion::of(Expansion::Kind::form, "Hi [[name]] from [[city]]");
    const ParamEntry name {"name", ParamValue::map({{"default", str("Sam")}})};
    const ParamEntry city {"city", ParamValue::map({{"type", str("choice")}, {"values", str("Oslo\nBergen")}})};
    draft.formFields = {name, city};

    // Cutting [[name]] removes its entry from formFields, while [[city]] is still in the text and
    // keeps its own.
    replaceText(draft, memory, "Hi  from [[city]]");
    EXPECT_EQ(draft.formFields, Params {city});
    // The returning field is appended, so the order becomes city, name although the text has name
    // first.
    replaceText(draft, memory, "Hi [[name]] from [[city]] [[other]]");
    EXPECT_EQ(draft.formFields, (Params {city, name})) << "a field never defined restores nothing";

    // The last field gone makes a text expansion; typing one back makes a short form again.
    replaceText(draft, memory, "Hi");
    EXPECT_EQ(draft.expansion, Expansion::of(Expansion::Kind::text, "Hi"));
    EXPECT_TRUE(draft.formFields.isEmpty());
    // Both fields are in the memory by now, but only the one named in the text returns.
    replaceText(draft, memory, "Hi [[city]]");
    EXPECT_EQ(draft.expansion, Expansion::of(Expansion::Kind::form, "Hi [[city]]"));
    EXPECT_EQ(draft.formFields, Params {city});
}

TEST(DynamicContentMemory, AShortFormComesBackOnlyAsPlainText)
{
    // Cuts the only field of a short form, which leaves a text expansion and a memory that knows
    // about [[a]]. The memory is passed by reference because the caller goes on editing with the
    // same one.
    const auto emptiedShortForm = [](DynamicContentMemory& memory) {
        MatchDraft draft = textDraft("");
        draft.expansion = Expansion::of(Expansion::Kind::form, "[[a]]");
        replaceText(draft, memory, "x");
        return draft;
    };
    DynamicContentMemory memory;
    MatchDraft markdown = emptiedShortForm(memory);
    // Once the user-visible kind is no longer plain text, a typed [[a]] has to stay literal
    // markdown.
    markdown.setKind(ExpansionKind::markdown);
    replaceText(markdown, memory, "[[a]]");
    EXPECT_EQ(markdown.expansion, Expansion::of(Expansion::Kind::markdown, "[[a]]"));

    DynamicContentMemory second;
    MatchDraft withForm = emptiedShortForm(second);
    // A draft that has a form variable must not turn into a short form as well, so [[a]] stays
    // text here.
    withForm.addField(FormField {"b"});
    replaceText(withForm, second, "[[a]] {{form1.b}}");
    EXPECT_EQ(withForm.expansion.kind, Expansion::Kind::text);
}

TEST(DynamicContentMemory, FieldsOfAFormVariableComeBack)
{
    // Holds a setting next to type and values that a form field does not model, so rebuilding the
    // form from modelled settings alone would lose it.
    const Params citySettings {{"type", str("choice")}, {"values", str("Oslo\nBergen")}, {"trim_string", ParamValue::boolean(true)}};
    const SnippetVariable form1 = formVariable("form1", "City: [[city]]", {{"city", ParamValue::map(citySettings)}});
    DynamicContentMemory memory;
    MatchDraft draft = textDraft("At {{form1.city}}", {form1});

    replaceText(draft, memory, "At ");
    EXPECT_TRUE(draft.variables.isEmpty()) << "the form goes with its only field";
    // The memory knows form1 by now, yet only a reference to one of its fields, as in the next
    // step, may bring the form back.
    replaceText(draft, memory, "At {{form1}}");
    EXPECT_TRUE(draft.variables.isEmpty()) << "a plain reference restores no form";
    replaceText(draft, memory, "At {{form1.city}}");
    EXPECT_EQ(draft.variables, QList<SnippetVariable> {form1})
        << "made again with its label and its parameters, those a form field does not model included";

    // One of two fields: its line comes back after the others.
    const SnippetVariable two = formVariable("f", "Name: [[name]]\nAge: [[age]]", {{"age", ParamValue::map({{"default", str("30")}})}});
    DynamicContentMemory second;
    MatchDraft pair = textDraft("{{f.name}} {{f.age}}", {two});
    // The form stays because age is still referenced; only the layout line of name is taken out.
    replaceText(pair, second, "{{f.age}}");
    EXPECT_EQ(pair.variables[0].layout(), QStringLiteral("Age: [[age]]"));
    // The restored line includes its label "Name: ", which has to come from the memory since the
    // current layout no longer contains it.
    replaceText(pair, second, "{{f.age}} {{f.name}}");
    EXPECT_EQ(pair.variables[0].layout(), QStringLiteral("Age: [[age]]\nName: [[name]]"));
    EXPECT_EQ(pair.variables[0].fieldParams("age"), (Params {{"default", str("30")}}));
}

TEST(DynamicContentMemory, FieldsComeBackOnlyIntoAFormVariable)
{
    DynamicContentMemory memory;
    MatchDraft draft = textDraft("{{f.a}}", {formVariable("f", "[[a]]")});
    // Remembers the form with its field a, then drops it as the text becomes empty.
    replaceText(draft, memory, "");
    // Another variable of that name now stands in the way.
    draft.variables = {SnippetVariable {"f", "echo", {}, {}}};
    replaceText(draft, memory, "{{f.a}}");
    EXPECT_EQ(draft.variables, QList<SnippetVariable> {(SnippetVariable {"f", "echo", {}, {}})});
}

TEST(DynamicContentMemory, RememberingOnlyGrows)
{
    DynamicContentMemory memory;
    // The text is empty and refers to neither variable, which shows that remember records what the
    // draft holds, not what its text uses.
    MatchDraft draft = textDraft("", {date1, formVariable("f", "[[a]] [[b]]")});
    draft.expansion = Expansion::of(Expansion::Kind::form, "[[s]]");
    draft.formFields = {{"s", ParamValue::map({})}};
    memory.remember(draft);
    // This draft is a text without fields or forms, yet what the first draft left in the memory,
    // wasShortForm included, must still be there.
    memory.remember(textDraft("", {echo1}));
    // Keys come out sorted by name: echo1 was added last and still stands before f.
    EXPECT_EQ(memory.variables.keys(), (QStringList {"date1", "echo1", "f"}));
    // One entry for each field of the form's layout, a and b; the short-form field s is kept apart
    // in shortFields.
    EXPECT_EQ(memory.fields.size(), 2u);
    EXPECT_EQ(memory.shortFields.keys(), QStringList {"s"});
    EXPECT_TRUE(memory.wasShortForm);

    // Same name, other settings: the entry is replaced, so a later restore gives the latest state
    // of the variable.
    SnippetVariable newer = date1;
    newer.params = {{"format", str("%d")}};
    memory.remember(textDraft("", {newer}));
    EXPECT_EQ(memory.variables.value("date1"), newer);
}

} // namespace
