/*
 * Drives the option pages built from `EngineSettings` over a model of Espanso's default config
 * file, and checks what the widgets show against what reaches the file. A test builds a page for
 * one tab, finds a row by its option key, works the row's menu, switch, number field, text field
 * or token chips, then reads the preview texts or `added()`. Pages keep no separate copy to save:
 * an edit goes through the model at once, and a change of the model shows in a page already open.
 * The `TokenRow` cases at the end need no model, since they check only how typed text becomes a
 * token.
 */
#include "TavrinUI/Views/Settings/ChangedDot.h"
#include "TavrinUI/Views/Settings/CommitField.h"
#include "TavrinUI/Views/Settings/EngineSettings.h"
#include "TavrinUI/Views/Settings/OptionRow.h"
#include "TavrinUI/Views/Settings/TokenRow.h"
#include "TavrinUI/Views/Widgets/NumberField.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "tests/TavrinUI/DefaultConfigTest.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tavrin;
using test::await;

namespace {

// The option pages over Espanso's first default config.
struct EngineSettingsTest : test::DefaultConfigTest {
    // The base set-up runs first because the check needs its model. A fatal failure here makes
    // GoogleTest skip the test body, so no test runs over a config that can't be edited.
    void SetUp() override
    {
        DefaultConfigTest::SetUp();
        ASSERT_TRUE(model->canEditDefaultConfig());
    }

    // Callers dereference the result at once, so the key must belong to the tab the page was built
    // for. A missing key is recorded as a failure before the null is returned, which names the key
    // in the log.
    static OptionRow* row(const EngineSettings& page, const QString& key)
    {
        for (OptionRow* row : page.optionRows()) {
            if (row->option().key == key)
                return row;
        }
        ADD_FAILURE() << "no row for " << key.toStdString();
        return nullptr;
    }

    static QStringList menuTexts(const QComboBox& menu)
    {
        QStringList texts;
        for (int i = 0; i < menu.count(); ++i)
            texts.append(menu.itemText(i));
        return texts;
    }

    // Stands in for a user's pick. The value is the item's data as written to the file, such as
    // "LEFT_CTRL", not its label "Left Ctrl".
    static void choose(QComboBox& menu, const QString& value)
    {
        const int index = menu.findData(value);
        // A fatal assertion leaves only this helper, and the test that called it goes on with the
        // menu unchanged.
        ASSERT_GE(index, 0) << value.toStdString();
        menu.setCurrentIndex(index);
        // Qt emits `activated` only when a user picks an entry, not from `setCurrentIndex`, so the
        // signal is sent by hand after the index is in place.
        Q_EMIT menu.activated(index);
    }
};

TEST_F(EngineSettingsTest, ThePreviewSaysWhatTheTabWritesAsOptionsAreChanged)
{
    EngineSettings page(*model, EngineOption::Tab::expansion);
    EXPECT_EQ(page.previewTexts(), QStringList({"Nothing on this tab is written to the file right now."}));
    EXPECT_FALSE(page.previewDot()->isOn());
    for (const OptionRow* optionRow : page.optionRows()) {
        EXPECT_FALSE(optionRow->dot()->isOn()) << optionRow->option().key.toStdString();
        // The page is never shown, so `isVisible()` would be false for every child. `isHidden()`
        // tells whether the button itself was hidden, which is what these tests mean.
        EXPECT_TRUE(optionRow->resetButton()->isHidden());
    }

    choose(*row(page, "backend")->menu(), "inject");
    EXPECT_EQ(page.previewTexts(),
              QStringList({"Changed from default. The only line this tab writes right now:", "backend: inject"}));
    EXPECT_TRUE(page.previewDot()->isOn());
    EXPECT_TRUE(row(page, "backend")->dot()->isOn());
    EXPECT_FALSE(row(page, "backend")->resetButton()->isHidden());

    // The switch starts checked, the default, so one click writes false. With two keys written the
    // heading changes from "The only line" to "The lines", followed by one entry for each key.
    row(page, "preserve_clipboard")->toggle()->click();
    EXPECT_EQ(page.previewTexts(), QStringList({"Changed from default. The lines this tab writes right now:",
                                                "backend: inject", "preserve_clipboard: false"}));
}

TEST_F(EngineSettingsTest, WordSeparatorsHaveTheirOwnCardAfterTheOthersButKeepTheirPlaceInThePreview)
{
    EngineSettings page(*model, EngineOption::Tab::expansion);
    ASSERT_EQ(page.cards().size(), 2);
    ASSERT_EQ(page.tokenRows().size(), 1);
    EXPECT_EQ(page.tokenRows()[0]->parentWidget(), page.cards()[1]);
    EXPECT_EQ(page.optionRows().last()->option().key, QStringLiteral("toggle_key"));
    EXPECT_EQ(page.optionRows().last()->parentWidget(), page.cards()[0]);
    EXPECT_FALSE(page.optionRows().last()->showsDivider()) << "the last row of a card has no separator";
    EXPECT_TRUE(page.optionRows().first()->showsDivider());

    // The menu is changed before the token is removed, yet the preview lists word_separators
    // first. The order of the preview therefore comes neither from the order of edits nor from the
    // order of the cards.
    choose(*row(page, "toggle_key")->menu(), "LEFT_CTRL");
    // Removing one default token writes the whole remaining list: 22 defaults less one gives the
    // "21 entries" below.
    page.tokenRows()[0]->removeToken(0);
    // `sliced(1)` drops the heading, which leaves only the lines for the file.
    EXPECT_EQ(page.previewTexts().sliced(1),
              QStringList({"word_separators: 21 entries", "toggle_key: LEFT_CTRL"}));
}

TEST_F(EngineSettingsTest, MenusNameTheirValuesAndMarkTheDefault)
{
    EngineSettings page(*model, EngineOption::Tab::expansion);
    EXPECT_EQ(menuTexts(*row(page, "backend")->menu()), QStringList({"Auto (default)", "Inject", "Clipboard"}));
    const QStringList toggleKeys = menuTexts(*row(page, "toggle_key")->menu());
    // Only membership is checked for this menu, so keys can be added or reordered without breaking
    // the test. The backend menu above is pinned entry by entry.
    EXPECT_TRUE(toggleKeys.contains("Off (default)")) << toggleKeys.join(", ").toStdString();
    EXPECT_TRUE(toggleKeys.contains("Left Ctrl"));
    EXPECT_EQ(row(page, "toggle_key")->menu()->currentText(), QStringLiteral("Off (default)"));
}

TEST_F(EngineSettingsTest, AValueWrittenByHandOutsideTheMenuIsItsLastEntry)
{
    // The leading newline puts the key on a line of its own whatever the original text ends with.
    // The model reads the file again only on `reload()`, which has to come before the page is
    // built here.
    parts.write("config/default.yml", original + "\ntoggle_key: RIGHT_META_KEY\n");
    model->reload();
    EngineSettings page(*model, EngineOption::Tab::expansion);
    QComboBox& menu = *row(page, "toggle_key")->menu();
    // A value with no entry of its own still gets a readable label: RIGHT_META_KEY becomes "Right
    // Meta Key". It is added last and selected, so opening the page neither hides the value nor
    // replaces it.
    EXPECT_EQ(menu.itemText(menu.count() - 1), QStringLiteral("Right Meta Key"));
    EXPECT_EQ(menu.currentIndex(), menu.count() - 1);
}

TEST_F(EngineSettingsTest, AnOptionNewerThanEspansoIsDisabledWithItsVersion)
{
    model->setEngineVersion(EngineVersion {2, 2, 0});
    EngineSettings page(*model, EngineOption::Tab::timing);
    OptionRow& buffer = *row(page, "max_regex_buffer_size");
    EXPECT_FALSE(buffer.isEnabled());
    EXPECT_EQ(buffer.note()->text(), QStringLiteral("Needs Espanso 2.3.0 or later."));
    EXPECT_TRUE(row(page, "inject_delay")->isEnabled());

    // The same page and row are kept on purpose: the row must follow a version that becomes known
    // later. 2.2.0 is below the 2.3.0 the option needs, and 2.3.0 itself is already enough.
    model->setEngineVersion(EngineVersion {2, 3, 0});
    EXPECT_TRUE(buffer.isEnabled());
    EXPECT_TRUE(buffer.note()->isHidden());
}

TEST_F(EngineSettingsTest, ResetRemovesOnlyItsKey)
{
    EngineSettings page(*model, EngineOption::Tab::timing);
    NumberField& preDelay = *row(page, "pre_paste_delay")->numberField();
    preDelay.setText("250");
    // Setting the text alone is not a finished edit; `apply()` commits it, as the end of typing
    // would.
    preDelay.apply();
    NumberField& keyDelay = *row(page, "key_delay")->numberField();
    keyDelay.setText("12");
    keyDelay.apply();
    EXPECT_EQ(added(), "\npre_paste_delay: 250\nkey_delay: 12");

    row(page, "key_delay")->resetButton()->click();
    // The other key keeps its line and its value, so a reset edits the file in place and doesn't
    // write the tab anew.
    EXPECT_EQ(added(), "\npre_paste_delay: 250");
    EXPECT_FALSE(row(page, "key_delay")->dot()->isOn());
    EXPECT_TRUE(row(page, "pre_paste_delay")->dot()->isOn());
}

TEST_F(EngineSettingsTest, TextTypedIntoAFieldIsCommittedWhenThePageGoesAway)
{
    // Held by pointer so that the test can destroy the page midway while the model lives on to
    // take the last edit.
    auto page = std::make_unique<EngineSettings>(*model, EngineOption::Tab::timing);
    page->show();
    // A field has focus only in the active window, so the window is activated before `setFocus()`.
    // The assertion below stops the test if the field isn't really being edited.
    QApplication::setActiveWindow(page.get());
    NumberField& keyDelay = *row(*page, "key_delay")->numberField();
    keyDelay.setFocus();
    ASSERT_TRUE(keyDelay.hasFocus());
    keyDelay.setText("12");
    // No `apply()` comes before this: destroying the page has to commit the pending text.
    // `keyDelay` refers into the page and must not be used after this line.
    page.reset();
    EXPECT_EQ(added(), "\nkey_delay: 12");
}

TEST_F(EngineSettingsTest, FieldsShowDefaultsWithoutWritingThem)
{
    EngineSettings timing(*model, EngineOption::Tab::timing);
    // Defaults appear in two ways: "auto" is only a placeholder over an empty field, while a
    // numeric default such as 100 is the field's text. Neither counts as an edit, so nothing is
    // written.
    EXPECT_EQ(row(timing, "inject_delay")->numberField()->text(), QString());
    EXPECT_EQ(row(timing, "inject_delay")->numberField()->placeholderText(), QStringLiteral("auto"));
    EXPECT_EQ(row(timing, "pre_paste_delay")->numberField()->text(), QStringLiteral("100"));

    EngineSettings ui(*model, EngineOption::Tab::espansoUI);
    CommitField& shortcut = *row(ui, "search_shortcut")->textField();
    EXPECT_EQ(shortcut.text(), QString());
    EXPECT_EQ(shortcut.placeholderText(), QStringLiteral("ALT+SPACE"));
    EXPECT_EQ(added(), "");

    shortcut.setText("CTRL+SPACE");
    shortcut.apply();
    EXPECT_EQ(shortcut.value(), QStringLiteral("CTRL+SPACE"));
    // A lone space counts as empty here, unlike in the token field, where a space is a token.
    shortcut.setText(" ");
    shortcut.apply();
    EXPECT_EQ(added(), "") << "emptying a written text option removes its key";
}

TEST_F(EngineSettingsTest, AValueTheRowCantShowKeepsTheDotAndSaysResetRemovesIt)
{
    parts.write("config/default.yml", original + "\npreserve_clipboard: sometimes\n");
    model->reload();
    EngineSettings page(*model, EngineOption::Tab::expansion);
    OptionRow& preserve = *row(page, "preserve_clipboard");
    // The dot follows the key's presence in the file, not what the control can display. The switch
    // falls back to the default, so the dot and the note are what tell the user that something
    // else is written.
    EXPECT_TRUE(preserve.dot()->isOn());
    EXPECT_EQ(preserve.note()->text(), QStringLiteral("The file holds a value the app can’t show. Reset removes it."));
    EXPECT_TRUE(preserve.toggle()->isChecked()) << "the default shows";
}

TEST_F(EngineSettingsTest, WithoutADefaultFileTheCardsAreOffAndTheBannerSaysWhy)
{
    parts.remove("config/default.yml");
    model->reload();
    EngineSettings page(*model, EngineOption::Tab::expansion);
    EXPECT_EQ(EngineSettings::bannerText(*model), QStringLiteral("There is no config/default.yml in the config folder."));
    EXPECT_FALSE(page.banner()->isHidden());
    for (const SettingsCard* card : page.cards())
        EXPECT_FALSE(card->isEnabled());
    EXPECT_EQ(page.previewTexts(), QStringList({"Nothing on this tab is written to the file right now."}));
    EXPECT_EQ(page.tokenRows()[0]->addField()->placeholderText(), QStringLiteral("Showing Espanso’s defaults · add a token"));

    // The unclosed bracket makes the file invalid YAML. The model still has a default config then,
    // which tells this case apart from the missing file above: the banner text differs, but the
    // cards stay off in both.
    parts.write("config/default.yml", "backend: [inject\n");
    model->reload();
    ASSERT_TRUE(model->defaultConfig());
    EXPECT_EQ(EngineSettings::bannerText(*model),
              QStringLiteral("config/default.yml can’t be read. Fix it in a text editor first."));
    for (const SettingsCard* card : page.cards())
        EXPECT_FALSE(card->isEnabled());
}

TEST_F(EngineSettingsTest, TokensAreAddedByNameAppendedAndResetToTheDefaults)
{
    EngineSettings page(*model, EngineOption::Tab::expansion);
    TokenRow& tokens = *page.tokenRows()[0];
    EXPECT_EQ(tokens.addField()->placeholderText(), QStringLiteral("Showing Espanso’s defaults · add a token"));
    EXPECT_TRUE(tokens.chipTexts().contains("no-break space"));
    EXPECT_TRUE(tokens.chipTexts().contains("form feed"));

    // Typed names are trimmed and matched without regard to case, so "TAB " means the tab
    // character. A token already in the list is not added twice, but the field is emptied all the
    // same.
    tokens.addField()->setText("TAB ");
    QTest::keyClick(tokens.addField(), Qt::Key_Return);
    EXPECT_EQ(tokens.addField()->text(), QString());
    EXPECT_EQ(added(), "") << "the tab is among the defaults";

    // The chip texts and the tokens share one order, so an index found among the names is valid
    // for `removeToken`.
    tokens.removeToken(int(tokens.chipTexts().indexOf("tab")));
    ASSERT_TRUE(model->isOptionWritten(*EngineOption::named(u"word_separators")));
    EXPECT_FALSE(tokens.currentTokens().contains("\t"));
    EXPECT_EQ(tokens.addField()->placeholderText(), QStringLiteral("add a token"));
    EXPECT_TRUE(tokens.dot()->isOn());

    tokens.addField()->setText("tab");
    QTest::keyClick(tokens.addField(), Qt::Key_Return);
    // A token put back goes to the end, not to its old place. The list then holds the default
    // tokens in another order and is still written, so only a reset brings the defaults back.
    EXPECT_EQ(tokens.currentTokens().last(), QStringLiteral("\t"));
    EXPECT_EQ(tokens.chipTexts().last(), QStringLiteral("tab"));

    tokens.resetButton()->click();
    EXPECT_EQ(added(), "");
    EXPECT_EQ(tokens.currentTokens(), EngineOption::defaultWordSeparators());
    EXPECT_EQ(tokens.addField()->placeholderText(), QStringLiteral("Showing Espanso’s defaults · add a token"));
    EXPECT_FALSE(tokens.dot()->isOn());
}

TEST_F(EngineSettingsTest, AChipsRemoveButtonRemovesItsToken)
{
    EngineSettings page(*model, EngineOption::Tab::expansion);
    TokenRow& tokens = *page.tokenRows()[0];
    const auto buttons = tokens.findChildren<QToolButton*>();
    QToolButton* removeComma = nullptr;
    // The chips' buttons are told apart by accessible name alone, which is the word "Remove"
    // followed by the chip's text.
    for (QToolButton* button : buttons) {
        if (button->accessibleName() == u"Remove ,")
            removeComma = button;
    }
    ASSERT_NE(removeComma, nullptr);
    removeComma->click();
    // Lets work that the click left queued run before the row is read again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tokens.currentTokens().contains(","));
    EXPECT_EQ(tokens.chipTexts().size(), EngineOption::defaultWordSeparators().size() - 1);
}

TEST(TokenRow, TypedTextGivesOneToken)
{
    const struct {
        // UTF-8 bytes, because one case is a no-break space; hence `fromUtf8` in the loop.
        const char* typed;
        std::optional<QString> token;
    } cases[] = {
        {"", std::nullopt},     {" ", " "},       {"\u00A0", " "},   {"  Tab ", "\t"}, {"SPACE", " "},
        {"return", "\r"},       {"newline", "\n"}, {"ab", "ab"},      {" Xy ", "Xy"},  {"form feed", "form feed"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TokenRow::tokenFromTyped(QString::fromUtf8(entry.typed)), entry.token) << entry.typed;
}

} // namespace
