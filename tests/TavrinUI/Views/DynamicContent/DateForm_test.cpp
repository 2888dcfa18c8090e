/*
 * Checks the date form against a clock that stands still, so that previews can be compared as
 * exact text. The fixture builds forms whose change callback appends to one shared list; tests
 * edit through keys, clicks or emitted signals and then compare the last entry with the parameters
 * expected to be written. An empty list is itself a result: it shows that opening a form, or
 * refusing an edit, wrote nothing.
 */
#include "TavrinUI/Views/DynamicContent/DateForm.h"
#include "TavrinUI/Views/DynamicContent/ElidedRadioButton.h"

#include "TavrinUI/ManualClock.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/SignedNumberField.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Thursday, 15 January 2026, 09:30 UTC.
struct DateFormTest : ::testing::Test {
    // The default locale is shared by the whole process. Setting it to C keeps the expected
    // English names and number texts independent of the machine, and TearDown puts the system's
    // locale back for later tests.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The callback captures the fixture, so a form must not outlive its test. Forms made in the
    // same test append to the same list of changes.
    std::unique_ptr<DateForm> makeForm(QList<ParamEntry> params, bool supportsTimeZone = true)
    {
        auto form = std::make_unique<DateForm>(SnippetVariable {"date1", "date", std::move(params), extras},
                                               supportsTimeZone, clock,
                                               [this](const SnippetVariable& variable) { changes.append(variable); });
        form->show();
        return form;
    }

    static QList<ParamEntry> withFormat(const char* format)
    {
        return {{"format", ParamValue::string(QString::fromUtf8(format))}};
    }

    static int highlighted(const DateForm& form)
    {
        // Stays -1 when no option is checked, which no test takes for a valid index. A second
        // checked option fails here instead of hiding behind the last one found.
        int found = -1;
        for (int i = 0; i < form.presetOptions().size(); ++i) {
            if (form.presetOptions()[i]->isChecked()) {
                EXPECT_EQ(found, -1) << "two options highlighted";
                found = i;
            }
        }
        return found;
    }

    // Stands in for typing and leaving the field: setText alone is not counted as a commit,
    // apply() is.
    static void commit(SignedNumberField& field, const QString& text)
    {
        field.setText(text);
        field.apply();
    }

    ManualClock clock;
    // Passed into each variable that makeForm builds, so a test can check that an edit hands back
    // the parts the form does not show.
    const QList<ParamEntry> extras {{"debug", ParamValue::boolean(true)}};
    QList<SnippetVariable> changes;
    // Index of the "Custom…" option, which comes after the presets 0 to 4.
    static constexpr int custom = 5;
};

} // namespace

TEST_F(DateFormTest, AStoredPresetIsHighlightedAndPreviewed)
{
    const auto form = makeForm(withFormat("%A, %B %e, %Y"));
    EXPECT_EQ(highlighted(*form), 3);
    EXPECT_EQ(form->preview()->text(), "Thursday, January 15, 2026");
    // Option texts are samples of the clock's date; the format code itself is in the accessible
    // description.
    EXPECT_EQ(form->presetOptions()[2]->text(), "2026-01-15");
    EXPECT_EQ(form->presetOptions()[2]->accessibleDescription(), "%Y-%m-%d");
    EXPECT_EQ(form->presetOptions()[custom]->text(), "Custom…");
    EXPECT_TRUE(form->explanationLabel()->text().startsWith("If expanded now ("));
    EXPECT_TRUE(form->explanationLabel()->text().endsWith(")"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DateFormTest, AnEmptyFormatPreviewsASpaceAndIsWrittenEmpty)
{
    // With no format parameter no preset matches, so the custom option is highlighted and the
    // preview holds one space.
    const auto form = makeForm({});
    EXPECT_EQ(form->preview()->text(), " ");
    EXPECT_EQ(highlighted(*form), custom);

    const auto edited = makeForm(withFormat("x"));
    edited->formatField()->setFocus();
    edited->formatField()->selectAll();
    QTest::keyClick(edited->formatField(), Qt::Key_Backspace);
    ASSERT_FALSE(changes.isEmpty());
    // Clearing the field keeps the format parameter with an empty value; the entry is not dropped
    // from the list.
    EXPECT_EQ(changes.last().params, withFormat(""));
    EXPECT_EQ(edited->preview()->text(), " ");
}

TEST_F(DateFormTest, CodesAndTypingChooseBetweenAPresetAndCustom)
{
    const auto form = makeForm(withFormat("%Y-%m-%d"));
    EXPECT_EQ(highlighted(*form), 2);
    // The click appends %H to the format, and the longer format no longer equals any preset.
    form->codeButton("Hour")->click();
    EXPECT_EQ(form->format(), "%Y-%m-%d%H");
    EXPECT_EQ(form->formatField()->text(), "%Y-%m-%d%H");
    EXPECT_EQ(highlighted(*form), custom);
    EXPECT_EQ(form->codeButton("AM/PM")->toolTip(), "Adds %p to the format");

    form->formatField()->setFocus();
    // With the cursor at the end, the two Backspaces take off "H" and then "%", which brings back
    // preset 2 exactly.
    form->formatField()->end(false);
    QTest::keyClick(form->formatField(), Qt::Key_Backspace);
    QTest::keyClick(form->formatField(), Qt::Key_Backspace);
    EXPECT_EQ(highlighted(*form), 2);

    // "Custom…" on a preset format highlights itself and leaves the format be.
    form->presetOptions()[custom]->click();
    EXPECT_EQ(highlighted(*form), custom);
    EXPECT_EQ(form->format(), "%Y-%m-%d");
    form->presetOptions()[0]->click();
    EXPECT_EQ(form->format(), "%b %e, %Y");
    EXPECT_EQ(highlighted(*form), 0);
}

TEST_F(DateFormTest, TheOffsetShowsAsDaysAndHours)
{
    // Seconds are split toward zero into days and hours: 90000 is 86400 + 3600, so +1 and +1, and
    // -90000 gives -1 and -1. Minutes are not shown: 5400 reads as +1 hour, while the tag still
    // gives the stored seconds. A string counts when it is a plain signed number, so "+7200" is
    // read but " 7200", with its leading space, is no offset.
    const struct {
        ParamValue stored;
        const char* days;
        const char* hours;
        const char* tag;
        const char* explanationEnd;
    } cases[] {
        {ParamValue::integer(90000), "+1", "+1", "offset: 90000", ") with a +1 day +1 hour offset"},
        {ParamValue::integer(-3600), "0", "-1", "offset: -3600", ") with a -1 hour offset"},
        {ParamValue::integer(5400), "0", "+1", "offset: 5400", ") with a +1 hour offset"},
        {ParamValue::integer(-90000), "-1", "-1", "offset: -90000", ") with a -1 day -1 hour offset"},
        {ParamValue::integer(172800), "+2", "0", "offset: 172800", ") with a +2 day offset"},
        // Less than an hour names no offset rather than an empty one.
        {ParamValue::integer(1800), "0", "0", "offset: 1800", ")"},
        {ParamValue::string("+7200"), "0", "+2", "offset: 7200", ") with a +2 hour offset"},
        {ParamValue::string(" 7200"), "0", "0", "no offset", ")"},
        {ParamValue::list({}), "0", "0", "no offset", ")"},
    };
    for (const auto& entry : cases) {
        const auto form = makeForm({{"format", ParamValue::string("%F")}, {"offset", entry.stored}});
        const std::string name = entry.tag;
        EXPECT_EQ(form->daysField()->text(), entry.days) << name;
        EXPECT_EQ(form->hoursField()->text(), entry.hours) << name;
        EXPECT_EQ(form->offsetRow()->tag(), entry.tag) << name;
        EXPECT_TRUE(form->explanationLabel()->text().endsWith(entry.explanationEnd)) << name;
        EXPECT_FALSE(form->explanationLabel()->text().contains("with a  offset")) << name;
    }
}

TEST_F(DateFormTest, CommittingTheOffsetWritesItInPlaceOrRemovesIt)
{
    const auto form = makeForm({{"format", ParamValue::string("%Y-%m-%d")},
                                {"offset", ParamValue::integer(1800)},
                                {"locale", ParamValue::string("de-DE")}});
    // The days field shows 0, so the new offset is 30 × 3600 = 108000 and the old half hour is
    // gone. It is then shown as 86400 + 21600, one day and six hours. The entry keeps its place
    // between format and locale.
    commit(*form->hoursField(), "30");
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().params,
              (QList<ParamEntry> {{"format", ParamValue::string("%Y-%m-%d")},
                                  {"offset", ParamValue::integer(108000)},
                                  {"locale", ParamValue::string("de-DE")}}));
    EXPECT_EQ(changes.last().extras, extras);
    EXPECT_EQ(form->daysField()->text(), "+1");
    EXPECT_EQ(form->hoursField()->text(), "+6");
    // The live preview moves, the preset samples don't.
    EXPECT_EQ(form->preview()->text(), "2026-01-16");
    EXPECT_EQ(form->presetOptions()[2]->text(), "2026-01-15");

    // Setting the days to 0 leaves six hours; setting the hours to 0 as well makes the offset
    // zero, and then the entry is removed instead of being written as 0.
    commit(*form->daysField(), "0");
    commit(*form->hoursField(), "0");
    EXPECT_EQ(changes.last().params,
              (QList<ParamEntry> {{"format", ParamValue::string("%Y-%m-%d")}, {"locale", ParamValue::string("de-DE")}}));
    EXPECT_EQ(form->offsetRow()->tag(), "no offset");

    // Text that is no number commits nothing.
    const qsizetype before = changes.size();
    // The refused text is also replaced by the value still in force, so the field does not go on
    // showing "one".
    commit(*form->daysField(), "one");
    EXPECT_EQ(changes.size(), before);
    EXPECT_EQ(form->daysField()->text(), "0");
}

TEST_F(DateFormTest, TypedHoursShowAsTheOffsetTheyMakeAndStayThatWay)
{
    const auto form = makeForm({{"offset", ParamValue::integer(0)}});
    SignedNumberField* hours = form->hoursField();
    // Focus is given only inside the active window, and the commit on leaving the field depends on
    // real focus changes.
    QApplication::setActiveWindow(form.get());
    hours->setFocus();
    ASSERT_TRUE(hours->hasFocus());
    hours->selectAll();
    QTest::keyClicks(hours, "30");
    QTest::keyClick(hours, Qt::Key_Return);
    EXPECT_EQ(hours->text(), "+6");
    EXPECT_EQ(form->daysField()->text(), "+1");
    // Leaving the field commits what it shows, not what was typed.
    form->daysField()->setFocus();
    hours->clearFocus();
    // If leaving the field applied the typed 30 again on top of the +1 day now shown, the result
    // would be 54 hours, 194400 seconds, instead of 108000.
    EXPECT_EQ(form->offset(), 108000);
}

TEST_F(DateFormTest, AnOffsetBeyondSixtyFourBitsIsNotWritten)
{
    const auto form = makeForm({{"offset", ParamValue::integer(90000)}});
    // The smallest number of whole days that no longer fits: 106751991167300 × 86400 is still
    // below the 64-bit limit, one more day is above it. The fields return to the stored 90000.
    commit(*form->daysField(), "106751991167301");
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(form->daysField()->text(), "+1");
    EXPECT_EQ(form->hoursField()->text(), "+1");
    EXPECT_FALSE(form->setOffset(std::numeric_limits<qint64>::max() / 3600, std::numeric_limits<qint64>::max() / 3600));
    // The largest hour count that fits leaves 1807 seconds to spare, too few for one more day.
    // Values that fit on their own must therefore be checked again as a sum.
    EXPECT_FALSE(form->setOffset(1, std::numeric_limits<qint64>::max() / 3600));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(form->offset(), 90000);
}

TEST_F(DateFormTest, TheTimeZonePickerWaitsForAnEspansoThatReadsIt)
{
    // Without support for time zones, and with none stored, the picker is disabled and the title
    // says why.
    const auto form = makeForm(withFormat("%H:%M"), false);
    EXPECT_EQ(form->zoneRow()->title(), "Time zone · needs Espanso 2.3 or later");
    EXPECT_EQ(form->zoneRow()->tag(), "tz");
    EXPECT_FALSE(form->zonePicker()->isEnabled());

    form->setVariable(SnippetVariable {"date1", "date",
                                       {{"format", ParamValue::string("%H:%M")}, {"tz", ParamValue::string("Europe/Paris")}},
                                       {}});
    // A zone that is already stored enables the picker even without support, so that the user can
    // take it out.
    EXPECT_TRUE(form->zonePicker()->isEnabled());
    EXPECT_EQ(form->zonePicker()->currentText(), "Europe/Paris");
    // The zone data comes from the system and may lack Paris, so the time is checked only where it
    // is known. In January Paris is one hour ahead of UTC: 09:30 becomes 10:30.
    if (QTimeZone(QByteArrayLiteral("Europe/Paris")).isValid())
        EXPECT_EQ(form->preview()->text(), "10:30");

    // activated is the signal for a user's choice, and setting the index from code does not send
    // it. Row 0 removes the tz parameter, after which nothing is left to take out and the picker
    // is disabled again.
    Q_EMIT form->zonePicker()->activated(0);
    EXPECT_EQ(changes.last().params, withFormat("%H:%M"));
    EXPECT_FALSE(form->zonePicker()->isEnabled());
    EXPECT_EQ(form->zonePicker()->currentText(), "Same as the system");

    EXPECT_EQ(makeForm({})->zoneRow()->title(), "Time zone · Espanso 2.3+");
}

TEST_F(DateFormTest, AnUnknownZoneIsShownAsItIsAndPreviewsInTheSystemsZone)
{
    const auto form = makeForm({{"format", ParamValue::string("%H:%M")}, {"tz", ParamValue::string("../../etc/passwd")}});
    EXPECT_EQ(form->zonePicker()->currentText(), "../../etc/passwd");
    // The stored text gets a row of its own, so opening the form neither changes nor loses it.
    EXPECT_EQ(form->zonePicker()->currentIndex(), 2);
    EXPECT_EQ(form->preview()->text(), "09:30");
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DateFormTest, ALocaleRowWritesItsTag)
{
    const auto form = makeForm(withFormat("%x"));
    // The row is looked up by its tag, since its position depends on which locales the list holds.
    const int row = form->localePicker()->findData(QStringLiteral("en-GB"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->localePicker()->itemText(row), "English (United Kingdom) · en-GB");
    Q_EMIT form->localePicker()->activated(row);
    EXPECT_EQ(changes.last().params,
              (QList<ParamEntry> {{"format", ParamValue::string("%x")}, {"locale", ParamValue::string("en-GB")}}));
    // Only the signal was sent, so the form itself has to move the picker to the chosen row.
    EXPECT_EQ(form->localePicker()->currentIndex(), row);
    Q_EMIT form->localePicker()->activated(0);
    EXPECT_EQ(changes.last().params, withFormat("%x"));
}

TEST_F(DateFormTest, TheLocaleListHoldsLanguagesWithRegionsOnceEach)
{
    const QList<DateForm::LocaleChoice>& choices = DateForm::localeChoices();
    ASSERT_FALSE(choices.isEmpty());
    QSet<QString> tags;
    for (const DateForm::LocaleChoice& choice : choices) {
        const QStringList pieces = choice.tag.split(u'-');
        // This has to stop the test, because the next line reads the second piece.
        ASSERT_EQ(pieces.size(), 2) << choice.tag.toStdString();
        EXPECT_EQ(pieces[1].size(), 2) << choice.tag.toStdString();
        EXPECT_FALSE(tags.contains(choice.tag)) << choice.tag.toStdString();
        tags.insert(choice.tag);
    }
    // Latin American Spanish has a three-digit region, which the two-character rule leaves out.
    EXPECT_FALSE(tags.contains("es-419"));
    // The same address means that the list is kept between calls, so the reference taken above
    // stays good.
    EXPECT_EQ(&DateForm::localeChoices(), &choices);
    const QStringList& zones = DateForm::timeZoneIdentifiers();
    EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end(), [](const QString& a, const QString& b) { return a < b; }));
}

TEST_F(DateFormTest, ThePreviewFollowsTheClock)
{
    const auto form = makeForm(withFormat("%Y-%m-%d"));
    // The short interval comes first so that the wait is brief. No edit follows: the preview has
    // to change by the form's own refresh, which runs while qWaitFor handles events.
    form->setRefreshInterval(std::chrono::milliseconds(1));
    clock.advance(std::chrono::hours(24));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->preview()->text() == "2026-01-16"; }));
}

// In a narrow sheet the long previews of the presets end in "…" rather
// than being cut mid-letter, and say the whole of themselves on hover.
TEST_F(DateFormTest, ALongPresetPreviewIsElidedInANarrowSheet)
{
    const auto form = makeForm(withFormat("%Y"));
    auto* weekday = qobject_cast<ElidedRadioButton*>(form->presetOptions()[3]);
    ASSERT_NE(weekday, nullptr);
    ASSERT_EQ(weekday->text(), "Thursday, January 15, 2026");

    form->resize(900, form->height());
    // The resize reaches the button through the layout, so pending events are handled before the
    // shown text is read.
    QApplication::processEvents();
    EXPECT_EQ(weekday->shownText(), weekday->text());

    form->resize(form->minimumSizeHint().width(), form->height());
    QApplication::processEvents();
    const QString shown = weekday->shownText();
    EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    // Without its last character, the "…", the shown text must be the start of the full text,
    // which text() still returns whole.
    EXPECT_TRUE(weekday->text().startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(form->presetOptions()[2]->text(), "2026-01-15");
}
