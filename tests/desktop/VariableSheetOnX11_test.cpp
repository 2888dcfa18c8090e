/*
 * Exercises the variable sheet in real windows on the desktop, where activation and focus behave
 * as they do for a person. The optional request drives everything: a test sets it through open(),
 * the presenter follows it and builds a sheet, and the presenter's closing callback empties it
 * again. Saved variables are collected in a list, so a test can tell a save from a cancel by the
 * list and the end of a sheet by the empty request. One test works through the sheet with keys
 * alone; the other takes pictures of it and of the Set Info sheet.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"
#include "TavrinUI/Views/DynamicContent/VariableSheetPresenter.h"
#include "TavrinUI/Views/SetInfo/GlobalVariablesSection.h"
#include "TavrinUI/Views/SetInfo/SetInfoSheet.h"
#include "TavrinUI/Views/Widgets/ControlStyle.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/desktop/DarkPalette.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The variable sheet over a window of its own, as the item editor shows it.
struct VariableSheetOnX11 : test::EditingTest {
    QWidget window;
    std::unique_ptr<VariableSheetPresenter> presenter;
    // The state the presenter is given to follow. Its second callback resets it, so std::nullopt
    // after a key press shows that the sheet reported its end.
    std::optional<VariableRequest> request;
    QList<SnippetVariable> saved;

    void SetUp() override
    {
        // Two items, one of them with a label, give the "match" kind something to refer to; its
        // picture uses ":sig".
        parts.write("match/base.yml", "matches:\n"
                                      "  - trigger: \":sig\"\n    replace: \"Best regards\"\n"
                                      "  - trigger: \":addr\"\n    replace: \"1 Main Street\"\n    label: \"Address\"\n");
        load();
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The first callback builds the sheet for a request, the second hears that the request is
        // over. Saving records the variable and returns an empty optional. A Remove action is
        // passed only for a request with an original name, that is, for a variable that exists
        // already.
        presenter = std::make_unique<VariableSheetPresenter>(
            window,
            [this](const VariableRequest& shown, QWidget& parent) {
                return new VariableSheet(*model, shown, {QStringLiteral("taken")}, [this](const SnippetVariable& variable) {
                    saved.append(variable);
                    return std::optional<QString>();
                }, shown.originalName ? VariableSheet::Remove([] {}) : VariableSheet::Remove(), &parent);
            },
            [this](const QUuid&) { request.reset(); });
    }

    VariableSheet& open(SnippetVariable variable, std::optional<QString> originalName = std::nullopt)
    {
        // A new identifier for every call, so that two requests for the same variable still
        // differ.
        request = VariableRequest {QUuid::createUuid(), std::move(variable), std::move(originalName)};
        presenter->follow(request);
        VariableSheet* sheet = presenter->sheet();
        // Focus arrives asynchronously from the window manager. Without these two waits the first
        // keys could land in another widget, since the helpers below type into whatever has the
        // focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        // The keys go to the kind's first field.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == sheet->firstField(); }, 5000));
        return *sheet;
    }

    static void typeIntoFocus(const QString& text)
    {
        // Sent to the focused widget instead of a named field, so the test also proves the sheet's
        // focus order. QTest delivers these events inside the process; they do not pass through
        // the X server.
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    void TearDown() override
    {
        // The sheet holds a reference to the model, so the presenter goes before the base fixture
        // tears down its own parts.
        presenter.reset();
        test::EditingTest::TearDown();
    }
};

TEST_F(VariableSheetOnX11, AVariableIsMadeWithTheKeyboardAlone)
{
    VariableSheet& sheet = open(SnippetVariable {"random1", "random", {}, {}});
    // The alternatives' entry field comes first: Return there adds.
    for (const char* alternative : {"heads", "tails"}) {
        // The field is not focused again between the rounds: "heads", Return, "tails", Return
        // gives two choices only if Return adds the entry and keeps the focus there.
        typeIntoFocus(QString::fromUtf8(alternative));
        press(Qt::Key_Return);
    }
    // Still open: Return in the entry field must not also trigger the sheet's default button.
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.stringList("choices"), (QStringList {"heads", "tails"}));
    // Tab to the name, which Return then inserts.
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != sheet.nameField(); ++tabs)
        press(Qt::Key_Tab);
    // The loop gives up after 20 tabs, so a name field that cannot be reached by keyboard fails
    // here instead of hanging the test.
    ASSERT_EQ(QApplication::focusWidget(), sheet.nameField());
    typeIntoFocus("coin"); // Tab selected the old name
    press(Qt::Key_Return);
    // An ASSERT, because the next lines read the first element.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "coin");
    EXPECT_EQ(saved[0].params.size(), 1);
    EXPECT_EQ(request, std::nullopt);

    // Escape leaves without handing anything over.
    open(SnippetVariable {"text1", "echo", {}, {}});
    typeIntoFocus("Hello");
    press(Qt::Key_Escape);
    // Still the one variable from the first half, "coin"; the cancelled sheet added nothing,
    // although text had been typed into it.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(request, std::nullopt);
}

// Pictures of the sheet for several kinds, and of the Set Info sheet's
// variable editing, in a light and a dark palette, when TAVRIN_SCREENSHOTS
// names a folder.
TEST_F(VariableSheetOnX11, PicturesOfTheSheet)
{
    const QString folder = qEnvironmentVariable("TAVRIN_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TAVRIN_SCREENSHOTS names no folder";
    QDir().mkpath(folder);
    // For "greet.sh" this gives the list "sh", "%CONFIG%/scripts/greet.sh".
    const auto args = [](const char* file) {
        return ParamValue::list({ParamValue::string("sh"), ParamValue::string(QStringLiteral("%CONFIG%/scripts/") + file)});
    };
    parts.write("scripts/greet.sh", "printf 'Hello from %s' \"$USER\"\n");
    // Each entry holds the part of the file name that tells the pictures apart, the variable, and
    // its original name or none. The four with a name (match, script, choice and form) show the
    // sheet for an existing variable, with its Remove action; the other four show it for a new
    // one. The "echo" entry is called "taken", the name the fixture hands to each sheet in its
    // list.
    const QList<std::pair<QString, std::pair<SnippetVariable, std::optional<QString>>>> kinds {
        {"date", {SnippetVariable::withStringParams("date1", "date", {{"format", "%A, %B %e, %Y"}}), std::nullopt}},
        {"match", {SnippetVariable::withStringParams("abbr1", "match", {{"trigger", ":sig"}}), "abbr1"}},
        {"shell", {SnippetVariable::withStringParams("shell1", "shell", {{"cmd", "date +%H:%M"}}), std::nullopt}},
        {"script", {SnippetVariable {"greet", "script", {{"args", args("greet.sh")}}, {}}, "greet"}},
        {"choice", {SnippetVariable {"choice1", "choice",
                                     {{"values", ParamValue::list({ParamValue::string("Yes"),
                                                                   ParamValue::map({{"label", ParamValue::string("No")},
                                                                                    {"id", ParamValue::string("n")}})})}},
                                     {}},
                    "choice1"}},
        {"random", {SnippetVariable {"random1", "random",
                                     {{"choices", ParamValue::list({ParamValue::string("heads"), ParamValue::string("tails")})}},
                                     {}},
                    std::nullopt}},
        {"echo", {SnippetVariable::withStringParams("taken", "echo", {{"echo", "Hi"}}), std::nullopt}},
        {"form", {SnippetVariable::withStringParams("form1", "form", {{"layout", "Name: [[name]]"}}), "form1"}},
    };
    // In the style Tavrin draws with.
    ControlStyle::install();
    const QPalette light = QApplication::palette();
    for (const auto& [paletteName, palette] :
         {std::pair {QStringLiteral("light"), light}, std::pair {QStringLiteral("dark"), test::darkPalette(light)}}) {
        QApplication::setPalette(palette);
        for (const auto& [kind, shown] : kinds) {
            VariableSheet& sheet = open(shown.first, shown.second);
            // Lets the sheet paint before the picture, because running import blocks the event
            // loop.
            QTest::qWait(300);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, paletteName, kind);
            EXPECT_EQ(QProcess::execute("import", {"-window", "root", file}), 0);
            // Ends the sheet without saving, so the next kind starts from a new request.
            sheet.reject();
            QTest::qWait(100);
        }
        // The Set Info sheet editing a global variable.
        const QByteArray items = parts.read("match/base.yml");
        // Swaps the file for one with a global variable. The earlier bytes were kept just above
        // and are put back below, so the dark round finds the same items as the light one.
        parts.write("match/base.yml", test::plainItems({":a"}) + "global_vars:\n  - name: today\n    type: date\n"
                                                                 "    params:\n      format: \"%Y-%m-%d\"\n");
        load();
        {
            // Lives in a block of its own, so that the sheet is destroyed before the file is put
            // back and the model loaded again.
            SetInfoSheet info(*model, QStringLiteral("base.yml"), &window);
            info.setWindowModality(Qt::WindowModal);
            info.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&info));
            info.globalVariables()->setSelectedVariable(QStringLiteral("today"));
            // Opens the variable sheet on top of the Set Info sheet, so the picture shows both.
            info.globalVariables()->editSelectedGlobalVariable();
            QTest::qWait(400);
            EXPECT_NE(info.globalVariables()->variableSheet(), nullptr);
            EXPECT_EQ(QProcess::execute("import", {"-window", "root", QStringLiteral("%1/%2-set-info.png").arg(folder, paletteName)}), 0);
            // Taking the request away closes the inner sheet while the Set Info sheet that shows
            // it still exists.
            info.globalVariables()->setVariableRequest(std::nullopt);
            QTest::qWait(100);
        }
        parts.write("match/base.yml", items);
        load();
    }
    // Both the light and the dark round set the palette for the whole application, so the one
    // found at the start is restored.
    QApplication::setPalette(light);
}

} // namespace
