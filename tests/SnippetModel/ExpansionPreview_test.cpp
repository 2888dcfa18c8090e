/*
 * Checks the one-line preview of a snippet, from picking the first line of its expansion to
 * rendering each reference as a label in braces. Most tests go through previewOf, which wraps a
 * text and its variables in a Snippet and asks an ExpansionPreview for the result. That preview
 * holds a fixed moment and zone, so date results do not depend on the clock or the machine's time
 * zone. The last tests call dateText and StrftimeFormatter directly, to reach limits of time and
 * locale names that are awkward to reach through a snippet.
 */
#include "SnippetModel/ExpansionPreview.h"
#include "SnippetModel/StrftimeFormatter.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <limits>

using namespace tavrin;

namespace {

// 2025-03-04 10:00 UTC, a Tuesday.
const QDateTime moment(QDate(2025, 3, 4), QTime(10, 0), QTimeZone::utc());
// Defined after moment because objects in one file are initialised in the order of their
// definitions.
const ExpansionPreview inUtc {moment, QTimeZone::utc()};

// The trigger is filler; the previews checked here come from the expansion and the variables.
Snippet withExpansion(Expansion::Kind kind, const QString& payload, QList<SnippetVariable> variables = {})
{
    Snippet snippet;
    snippet.triggers = {":x"};
    snippet.expansion = Expansion::of(kind, payload);
    snippet.setVariables(std::move(variables));
    return snippet;
}

// Uses the fixed UTC preview unless a test passes its own, as the daylight saving test does.
QString previewOf(const QString& text, QList<SnippetVariable> variables = {}, const ExpansionPreview& preview = inUtc)
{
    return preview.text(withExpansion(Expansion::Kind::text, text, std::move(variables)));
}

SnippetVariable variable(const QString& name, const QString& type, QList<ParamEntry> params = {})
{
    return SnippetVariable {name, type, std::move(params), {}};
}

// The value is a string even for numbers, so an offset such as "86400" has to be parsed from text
// on its way to the date.
ParamEntry param(const QString& key, const QString& value)
{
    return ParamEntry {key, ParamValue::string(value)};
}

TEST(ExpansionPreview, KeepsTheFirstLineTrimmed)
{
    // Leading line breaks are skipped, but a line of spaces is not: "   \nWorld" takes that first
    // line and trims it to nothing. Vertical tab, form feed and the Unicode separators end a line
    // just as LF and CR LF do.
    const QList<std::pair<QString, QString>> cases {
        {"Line one\nLine two", "Line one"},
        {"\n\n  Hello  \nWorld", "Hello"},
        {"   \nWorld", ""},
        {"\r\n\r\nAfter CR LF\r\nnext", "After CR LF"},
        {QStringLiteral("\u2028\u0085\v\fFirst\u2029Second"), "First"},
        {"\t tabs and spaces \t", "tabs and spaces"},
        {QStringLiteral("\u00A0no-break spaces\u3000"), "no-break spaces"},
        {"\n\n\n", ""},
        {"", ""},
    };
    for (const auto& [text, preview] : cases)
        EXPECT_EQ(previewOf(text), preview) << text.toStdString();
}

TEST(ExpansionPreview, PreviewOfEachExpansionKind)
{
    // The same variable is given to each kind, so a reference that stays unrendered, as in a form
    // layout, does so because of the kind and not because the name is unknown.
    const QList<SnippetVariable> variables {variable("name", "echo", {param("echo", "Sam")})};
    // A picture shows the last part of its path that is not empty, without trimming it:
    // "$CONFIG/images/ folder /" gives " folder " with its spaces. A path of slashes alone has no
    // such part and gives an empty preview.
    const struct {
        Expansion::Kind kind;
        QString payload;
        QString preview;
    } cases[] = {
        {Expansion::Kind::text, "Hi {{name}}! [[field]]\nsecond", "Hi {Sam}! [[field]]"},
        // Markup stays; only references are rendered.
        {Expansion::Kind::markdown, "**Hi** {{name}}", "**Hi** {Sam}"},
        {Expansion::Kind::html, "<b>{{ name }}</b>\n<p>", "<b>{Sam}</b>"},
        // A layout renders its fields; variable references in it stay.
        {Expansion::Kind::form, "Name: [[first_name]]", "Name: {First name}"},
        {Expansion::Kind::form, "[[ a ]] and [[b.c]] {{name}}", "{A} and [[b.c]] {{name}}"},
        {Expansion::Kind::form, "\n  [[x]]\n[[y]]", "{X}"},
        {Expansion::Kind::image, "images/logo.png", "logo.png"},
        {Expansion::Kind::image, "$CONFIG/images/ folder /", " folder "},
        {Expansion::Kind::image, "logo.png", "logo.png"},
        {Expansion::Kind::image, "///", ""},
        {Expansion::Kind::image, "", ""},
        {Expansion::Kind::missing, "", ""},
    };
    for (const auto& [kind, payload, preview] : cases)
        EXPECT_EQ(inUtc.text(withExpansion(kind, payload, variables)), preview) << payload.toStdString();
}

TEST(ExpansionPreview, FindsReferencesAsEspansoWritesThem)
{
    // The variable date has the type clipboard, so a label built from its name instead of its type
    // would show.
    const QList<SnippetVariable> variables {variable("a", "echo", {param("echo", "A")}),
                                            variable("date", "clipboard")};
    // The part after the first dot is the field, so {{a.b.c}} has the field b.c and shows {B.c},
    // and {{a..b}} shows {.b}. An empty field counts as none: {{a.}} shows the same as {{a}}.
    // These names may hold more dots than the references ExpansionPiece accepts.
    const QList<std::pair<QString, QString>> cases {
        {"{{ date }} {{date}} {{\n\tdate \n}}", "{Clipboard} {Clipboard} {Clipboard}"},
        {"{{na me}} {{}} {{ }} {{a-b}}", "{{na me}} {{}} {{ }} {{a-b}}"},
        {"{{{a}}}", "{{A}}"},
        {"{{a}", "{{a}"},
        {"{{a}}}}", "{A}}}"},
        {"{{x}} {{x.y}}", "{x} {x.y}"}, // not a variable of the item: the name as found
        {"{{.}} {{..a}} {{a.}}", "{.} {A} {A}"},
        {"{{a.first_name}} {{a.b.c}} {{a..b}}", "{First name} {B.c} {.b}"},
        {"[[a]]", "[[a]]"}, // fields are not rendered in a text
        // A combining mark on a brace makes another character, which ends nothing.
        {QStringLiteral("{{a}\u0301}"), QStringLiteral("{{a}\u0301}")},
        {QStringLiteral("{{a\u0301}}"), QStringLiteral("{{a\u0301}}")},
        {"no references at all", "no references at all"},
    };
    for (const auto& [text, preview] : cases)
        EXPECT_EQ(previewOf(text, variables), preview) << text.toStdString();
}

TEST(ExpansionPreview, RendersEachVariableKind)
{
    // A label drops its detail when the parameter is missing or has no text form: shell without
    // cmd gives {Shell}, and echo with a list gives {Echo}, while the integer 5 is shown as 5. An
    // unknown type falls back to the variable's name with underscores as spaces and a capital
    // first letter.
    const struct {
        SnippetVariable variable;
        QString preview;
    } cases[] = {
        {variable("v", "clipboard"), "{Clipboard}"},
        {variable("v", "shell", {param("cmd", "date")}), "{Shell: date}"},
        {variable("v", "shell"), "{Shell}"},
        {variable("v", "script", {param("args", "python")}), "{Script}"},
        {variable("v", "match", {param("trigger", ":sig")}), "{Abbreviation: :sig}"},
        {variable("v", "match"), "{Abbreviation}"},
        {variable("v", "random"), "{Random}"},
        {variable("v", "choice"), "{Choice}"},
        {variable("v", "echo", {param("echo", "Sam")}), "{Sam}"},
        {variable("v", "echo", {{"echo", ParamValue::integer(5)}}), "{5}"},
        {variable("v", "echo", {{"echo", ParamValue::list({ParamValue::string("x")})}}), "{Echo}"},
        {variable("v", "echo"), "{Echo}"},
        {variable("v", "form"), "{Form}"},
        {variable("v", "date"), "{Date: 2025-03-04}"},
        {variable("v", "Echo"), "{V}"}, // types compare exactly
        {variable("my_var", "unknown_kind"), "{My var}"},
    };
    for (const auto& [snippetVariable, preview] : cases) {
        const QString name = snippetVariable.name;
        // The text is the reference alone, so the whole preview is the label.
        EXPECT_EQ(previewOf("{{" + name + "}}", {snippetVariable}), preview) << snippetVariable.type.toStdString();
    }
    // The first variable with the name wins; a set's global variables are not consulted.
    EXPECT_EQ(previewOf("{{v}}", {variable("v", "random"), variable("v", "choice")}), "{Random}");
    // A field shows its humanised name whatever the type.
    EXPECT_EQ(previewOf("{{v.first_name}}", {variable("v", "shell")}), "{First name}");
}

TEST(ExpansionPreview, RendersDatesWithTheirParameters)
{
    // Offsets are seconds added to 10:00 on 4 March. The text -1.5e5 means 150000 seconds back,
    // which is 1 day, 17 hours and 40 minutes, so the moment is 16:20 on 2 March. An offset that
    // cannot be read is ignored and leaves the date as it was, whereas one that is readable but
    // leads outside the calendar shows the bare pattern. The runs of 600 and 511 letters must come
    // back whole, whatever space the formatter starts with.
    const QList<std::pair<QList<ParamEntry>, QString>> cases {
        {{}, "{Date: 2025-03-04}"},
        {{param("offset", "86400")}, "{Date: 2025-03-05}"},
        {{param("offset", "-1.5e5")}, "{Date: 2025-03-02}"},
        {{param("offset", "+.5E1"), param("format", "%H:%M:%S")}, "{Date: 10:00:05}"},
        // Seconds are cut toward zero, not rounded.
        {{param("offset", "-0.5"), param("format", "%H:%M:%S")}, "{Date: 09:59:59}"},
        {{param("offset", "abc")}, "{Date: 2025-03-04}"},
        {{param("offset", " 86400")}, "{Date: 2025-03-04}"},
        {{param("offset", "1e")}, "{Date: 2025-03-04}"},
        {{param("offset", ".")}, "{Date: 2025-03-04}"},
        {{param("offset", "0x10")}, "{Date: 2025-03-04}"},
        // Only finite offsets within the 64-bit range count; anything else is no offset.
        {{param("offset", "inf")}, "{Date: 2025-03-04}"},
        {{param("offset", "-infinity")}, "{Date: 2025-03-04}"},
        {{param("offset", "nan")}, "{Date: 2025-03-04}"},
        {{param("offset", "1e300")}, "{Date: 2025-03-04}"},
        {{param("offset", "1e400")}, "{Date: 2025-03-04}"},
        {{param("offset", "9223372036854775808")}, "{Date: 2025-03-04}"},
        // An offset that counts but moves the moment beyond any calendar shows the pattern.
        {{param("offset", "9e18")}, "{Date: %Y-%m-%d}"},
        {{param("offset", "-9.2e18"), param("format", "%F")}, "{Date: %F}"},
        {{param("tz", "Asia/Tokyo"), param("format", "%H:%M")}, "{Date: 19:00}"},
        {{param("tz", "Nowhere/City"), param("format", "%H:%M")}, "{Date: 10:00}"},
        {{param("tz", "../../../../etc/passwd"), param("format", "%H:%M")}, "{Date: 10:00}"},
        {{param("tz", "/usr/share/zoneinfo/Asia/Tokyo"), param("format", "%H:%M")}, "{Date: 10:00}"},
        // The calendar fields show the zone's time; the zone fields describe UTC.
        {{param("tz", "Asia/Kolkata"), param("format", "%H:%M %z")}, "{Date: 15:30 +0000}"},
        {{param("format", "")}, "{Date: }"},
        {{param("format", QString(600, u'x'))}, "{Date: " + QString(600, u'x') + "}"},
        {{param("format", QString(511, u'x'))}, "{Date: " + QString(511, u'x') + "}"},
        {{param("format", "%p")}, "{Date: AM}"},
        {{param("format", QStringLiteral("%d. März"))}, QStringLiteral("{Date: 04. März}")},
        {{param("format", "%A"), param("locale", "C")}, "{Date: Tuesday}"},
        // A locale name the C library must not see formats with the current locale.
        {{param("format", "%A"), param("locale", "../../tmp/x")}, "{Date: Tuesday}"},
        {{param("format", "%A"), param("locale", "")}, "{Date: Tuesday}"},
    };
    // The failure message shows the last parameter, with a check for an empty list because last()
    // needs an element.
    for (const auto& [params, preview] : cases)
        EXPECT_EQ(previewOf("{{d}}", {variable("d", "date", params)}), preview)
            << (params.isEmpty() ? std::string() : params.last().value.text()->toStdString());

    // German where the system has that locale, else the current locale.
    const QString weekday = previewOf("{{d}}", {variable("d", "date", {param("format", "%A"), param("locale", "de-DE")})});
    // Both names are accepted because installed locales differ between systems.
    EXPECT_TRUE(weekday == "{Date: Dienstag}" || weekday == "{Date: Tuesday}") << weekday.toStdString();
}

TEST(ExpansionPreview, DatesUseThePreviewsZoneWithItsDaylightSaving)
{
    const QTimeZone newYork("America/New_York");
    // New York is five hours behind UTC in January and four in July, so noon becomes 07:00 and
    // 08:00. In the third case the shift crosses midnight and the date moves back to 3 March.
    const QList<std::pair<QDateTime, QString>> cases {
        {QDateTime(QDate(2025, 1, 15), QTime(12, 0), QTimeZone::utc()), "{Date: 2025-01-15 07:00 +0000}"},
        {QDateTime(QDate(2025, 7, 15), QTime(12, 0), QTimeZone::utc()), "{Date: 2025-07-15 08:00 +0000}"},
        {QDateTime(QDate(2025, 3, 4), QTime(2, 0), QTimeZone::utc()), "{Date: 2025-03-03 21:00 +0000}"},
    };
    for (const auto& [now, preview] : cases) {
        // Made anew for each case, since the moment is part of the preview.
        const ExpansionPreview inNewYork {now, newYork};
        EXPECT_EQ(previewOf("{{d}}", {variable("d", "date", {param("format", "%Y-%m-%d %H:%M %z")})}, inNewYork),
                  preview);
    }
}

TEST(ExpansionPreview, FormatsDatesNearTheEdgesOfTime)
{
    const QString pattern = QStringLiteral("%Y-%m-%d %H:%M:%S");
    const QTimeZone utc = QTimeZone::utc();
    // Starting at zero makes the offset the whole count of seconds, so the cut can be read
    // directly from the result.
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, utc);
    // Half a second before 1970 is cut toward zero, to 1970 itself.
    EXPECT_EQ(ExpansionPreview::dateText(pattern, std::nullopt, -0.5, utc, epoch), "1970-01-01 00:00:00");
    // Cut toward zero, -1.5 becomes -1, one second before 1970; rounding down would give 23:59:58.
    EXPECT_EQ(ExpansionPreview::dateText(pattern, std::nullopt, -1.5, utc, epoch), "1969-12-31 23:59:59");
    // Infinity and NaN have no integer form and the large values exceed 64 bits, so they must be
    // caught before the conversion. In a date variable such offsets are ignored while parsing;
    // passed directly, they give the pattern.
    for (const double offset : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 9.3e18})
        EXPECT_EQ(ExpansionPreview::dateText(pattern, std::nullopt, offset, utc, epoch), pattern) << offset;
    // The furthest moments that still have a date, in a zone far from UTC.
    for (const double offset : {9.2e15, -9.2e15})
        EXPECT_NE(ExpansionPreview::dateText("%Y", std::nullopt, offset, QTimeZone("Pacific/Kiritimati"), epoch),
                  "%Y")
            << offset;
    // A default-constructed QDateTime is invalid, so even a zero offset has no date to format.
    EXPECT_EQ(ExpansionPreview::dateText(pattern, std::nullopt, 0, utc, QDateTime()), pattern);
}

// The number 97445 is one day of 86400 seconds plus 11045, which is 3 hours, 4 minutes and 5
// seconds. The formatter applies no zone itself, so a caller has to shift the seconds to local
// time first.
TEST(StrftimeFormatter, ZoneFieldsDescribeUtc)
{
    // 1970-01-02 03:04:05 as the local seconds of some zone: the wall clock is
    // shown, the zone fields are those of UTC.
    EXPECT_EQ(StrftimeFormatter::format("%H:%M %Z %z", std::nullopt, 97445), std::optional<QString>("03:04 UTC +0000"));
    // Names the C locale explicitly, where the first check passes nullopt and so names none.
    EXPECT_EQ(StrftimeFormatter::format("%Z", "C", 0), std::optional<QString>("UTC"));
}

TEST(StrftimeFormatter, AcceptsOnlyPlainLocaleNames)
{
    // Dots, hyphens, underscores and @ are allowed, so "../de" fails on its slash and not on its
    // dots. The name ending in a null character must be judged by its full length, because a C
    // function would stop reading at that character and see only "de".
    const QList<std::pair<QString, bool>> cases {
        {"de-DE", true}, {"de_CH", true}, {"sr_RS@latin", true}, {"en_US.UTF-8", true}, {"C", true},
        {"", false}, {"de DE", false}, {"../de", false}, {"/usr/lib/locale/x", false}, {"de\nDE", false},
        {QStringLiteral("dé"), false}, {QStringLiteral("de\u0000"), false}, {"de;rm", false},
    };
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(StrftimeFormatter::isAcceptedLocaleName(name), accepted) << name.toStdString();
}

} // namespace
