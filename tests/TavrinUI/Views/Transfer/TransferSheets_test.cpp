/*
 * Checks importing a list, exporting a set as CSV and exporting it as a package, first on the
 * sheets alone and then through the main window's commands. File choices go to ScriptedDialogs, so
 * a test sets the answers beforehand and reads from asked which questions came up, and in what
 * order. Files land in a scratch folder, where names and contents are compared. In the window
 * tests the model decides which sheet is up: a pending import or a set being exported opens one,
 * and clearing it closes the sheet.
 */
#include "TavrinUI/Views/MainWindow/MainWindow.h"
#include "TavrinUI/Views/MainWindow/MainWindowToolbar.h"
#include "TavrinUI/Views/Transfer/CSVExport.h"
#include "TavrinUI/Views/Transfer/ImportPreviewModel.h"
#include "TavrinUI/Views/Transfer/ImportSheet.h"
#include "TavrinUI/Views/Transfer/PackageExportSheet.h"
#include "TavrinUI/Views/Transfer/TransferDialogs.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QMessageBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

using namespace tavrin;

namespace {

// Answers the file choices as a test sets them, and notes what was asked.
struct ScriptedDialogs final : TransferDialogs {
    // An unset answer stands for a cancelled dialog, which is what a test gets until it sets one.
    std::optional<QString> importFile;
    std::optional<QString> csvDestination;
    std::optional<QString> exportFolder;
    bool replaces = false;
    QStringList asked;

    std::optional<QString> chooseImportFile(QWidget*) override
    {
        // Noted before the answer is given, so a cancelled choice leaves its mark too.
        asked.append(QStringLiteral("import"));
        return importFile;
    }
    std::optional<QString> chooseCSVDestination(QWidget*, const QString& proposedName) override
    {
        // The proposed name is noted along with the question, so tests can check what the dialog
        // would have offered.
        asked.append(QStringLiteral("save ") + proposedName);
        return csvDestination;
    }
    bool confirmReplacing(QWidget*, const QString& fileName) override
    {
        asked.append(QStringLiteral("replace ") + fileName);
        return replaces;
    }
    std::optional<QString> chooseExportFolder(QWidget*, const QString& packageName) override
    {
        asked.append(QStringLiteral("folder ") + packageName);
        return exportFolder;
    }
};

// A loaded copy of a user's config folder, a folder outside it, and the
// file choices answered by the test.
struct TransferSheetTest : test::ViewTestWith<test::FolderModelParts> {
    // Shared, because the window's environment is handed the pointer itself, while the sheets get
    // a plain reference.
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    // parts sits in a base class and so exists by now. This is only the path; SetUp makes the
    // folder.
    QString outside = parts.scratch.pathOf("out");

    void SetUp() override
    {
        // The files must be on disk before load reads them. work-notes.yml gets three items and
        // names $CONFIG only in a comment, which is enough to bring up the package sheet's
        // warning.
        test::copyCorpusFolder(parts);
        parts.write("match/work-notes.yml",
                    "# Scripts live in $CONFIG/scripts.\n" + test::plainItems({":wn", ":wm", ":wo"}));
        parts.scratch.makeFolder("out");
        test::await(model->load());
        test::settle();
    }

    void TearDown() override { test::settle(); }

    PendingImport pending(const QString& text, const QString& fileName = QStringLiteral("list.csv")) const
    {
        // Each call makes a new ID, so two pending imports of the same text still differ.
        return PendingImport {QUuid::createUuid(), fileName, text, AppModel::suggestedImportName(fileName)};
    }

    // arg fills both places of %1 with the same number: rows(2) gives the lines ":r0,row 0" and
    // ":r1,row 1".
    QString rows(int count) const
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral(":r%1,row %1\n").arg(i);
        return text;
    }

    // The cells are abbreviation, expansion and description; one without data comes out as an
    // empty string.
    QStringList previewRow(const ImportSheet& sheet, int row) const
    {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells.append(sheet.preview()->model()->index(row, column).data().toString());
        return cells;
    }
};

TEST_F(TransferSheetTest, TheSummaryCountsRowsAndSaysWhatWasLeftOut)
{
    // The first text loses its heading row and keeps one. The third has a row without an expansion
    // and one without an abbreviation, so one of three remains and two are reported. An empty text
    // falls back to commas.
    const std::pair<const char*, const char*> cases[] = {
        {"Trigger, Replace\n:a,b\n", "1 abbreviation, separated by commas."},
        {":a\tb\n:c\td\n", "2 abbreviations, separated by tabs."},
        {":a,\n,b\n:c,d\n", "1 abbreviation, separated by commas. 2 rows are left out for lacking an abbreviation or "
                            "an expansion."},
        {":a,b\n:c,\n", "1 abbreviation, separated by commas. 1 row is left out for lacking an abbreviation or an "
                        "expansion."},
        {"", "0 abbreviations, separated by commas."},
    };
    for (const auto& [text, summary] : cases) {
        ImportSheet sheet(*model, pending(QString::fromUtf8(text)));
        EXPECT_EQ(sheet.summaryLabel()->text(), QString::fromUtf8(summary)) << text;
    }
}

TEST_F(TransferSheetTest, TheHeaderSwitchShowsTheDetectedValueAndThenDecides)
{
    // The suggested name drops the leading underscore and the extension, turns the hyphen into a
    // space and begins with a capital. The separator comes from the text: this .tsv holds commas
    // and is split at them.
    ImportSheet sheet(*model, pending(QStringLiteral("Trigger, Replace\n:a,b\n"), QStringLiteral("_my-list.tsv")));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("My list"));
    EXPECT_TRUE(sheet.headerToggle()->isChecked());
    EXPECT_EQ(sheet.preview()->model()->rowCount(), 1);
    EXPECT_EQ(previewRow(sheet, 0), (QStringList {":a", "b", ""}));

    // Turned off, the heading becomes an ordinary row, so the count rises from 1 to 2. The blank
    // before Replace is kept.
    sheet.headerToggle()->click();
    EXPECT_FALSE(sheet.headerToggle()->isChecked());
    EXPECT_EQ(sheet.summaryLabel()->text(), QStringLiteral("2 abbreviations, separated by commas."));
    EXPECT_EQ(previewRow(sheet, 0), (QStringList {"Trigger", " Replace", ""}));

    // Switched on, the first row goes even when it holds ordinary data.
    ImportSheet plain(*model, pending(QStringLiteral(":a,b\n:c,d\n")));
    EXPECT_FALSE(plain.headerToggle()->isChecked());
    plain.headerToggle()->click();
    EXPECT_EQ(plain.preview()->model()->rowCount(), 1);
    EXPECT_EQ(previewRow(plain, 0), (QStringList {":c", "d", ""}));
}

TEST_F(TransferSheetTest, ThePreviewListsTwoHundredRowsAndCountsTheRest)
{
    struct Case {
        int rows;
        int listed;
        std::optional<QString> trailing;
    };
    // 200 and 201 lie on either side of the limit, and 1000 leaves 1000 - 200 = 800 over. With no
    // rows the same line carries another message, so it is visible although nothing was cut off.
    for (const Case& c : {Case {200, 200, std::nullopt}, Case {201, 200, QStringLiteral("and 1 more")},
                          Case {1000, 200, QStringLiteral("and 800 more")},
                          Case {0, 0, QStringLiteral("Nothing in this file can be imported.")}}) {
        ImportSheet sheet(*model, pending(rows(c.rows)));
        EXPECT_EQ(sheet.preview()->model()->rowCount(), c.listed) << c.rows;
        EXPECT_EQ(sheet.trailingLine()->isVisibleTo(&sheet), c.trailing.has_value()) << c.rows;
        if (c.trailing)
            EXPECT_EQ(sheet.trailingLine()->text(), *c.trailing) << c.rows;
        EXPECT_EQ(sheet.importButton()->isEnabled(), c.rows > 0) << c.rows;
    }
    // The pair \r\n is one line break and gets one mark, not two.
    EXPECT_EQ(ImportPreviewModel::oneLine(QStringLiteral("a\nb\r\nc")), QString::fromUtf8("a ⏎ b ⏎ c"));
}

TEST_F(TransferSheetTest, ImportNeedsANameAndCreatesTheSetWithItsLineBreaks)
{
    // The quotes let the second field hold a line break, so this text is one row of three cells
    // and not two rows.
    model->setPendingImport(pending(QStringLiteral(":two,\"a\nb\",Two lines\n"), QStringLiteral("Clients.csv")));
    ImportSheet sheet(*model, *model->pendingImport());
    EXPECT_EQ(previewRow(sheet, 0), (QStringList {":two", QString::fromUtf8("a ⏎ b"), "Two lines"}));

    // Blanks alone are no name, so the button stays disabled.
    sheet.nameField()->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(sheet.importButton()->isEnabled());
    // The blanks around the name are cut off: the set is called Clients and its file clients.yml.
    sheet.nameField()->setText(QStringLiteral("  Clients "));
    ASSERT_TRUE(sheet.importButton()->isEnabled());
    sheet.importButton()->click();

    EXPECT_EQ(model->pendingImport(), std::nullopt);
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("clients.yml"));
    const SnippetSet* created = model->selectedSet();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, QStringLiteral("Clients"));
    ASSERT_EQ(created->snippets.size(), 1);
    // The mark in the preview is for display only; the set gets the real line break.
    EXPECT_EQ(created->snippets[0].expansion.text(), QStringLiteral("a\nb"));
}

TEST_F(TransferSheetTest, ChoosingAFileForImportReadsItIntoThePendingImport)
{
    // importFile is still unset, so this choice is cancelled and the model gets no pending import.
    ImportSheet::chooseFile(*model, *dialogs, nullptr);
    EXPECT_EQ(model->pendingImport(), std::nullopt);

    parts.scratch.write("out/Clients.csv", ":a,b\n");
    dialogs->importFile = parts.scratch.pathOf("out/Clients.csv");
    ImportSheet::chooseFile(*model, *dialogs, nullptr);
    ASSERT_TRUE(model->pendingImport());
    EXPECT_EQ(model->pendingImport()->suggestedName, QStringLiteral("Clients"));
    EXPECT_EQ(dialogs->asked, (QStringList {"import", "import"}));
}

TEST_F(TransferSheetTest, TheCSVGetsItsExtensionAndReplacesAFileOnlyWhenAllowed)
{
    // A slash would make Work a folder in the proposed path, so a hyphen takes its place.
    EXPECT_EQ(proposedCSVName(QStringLiteral("Work/Notes")), QStringLiteral("Work-Notes.csv"));
    // Lines end in \r\n. The items have no description, so each row ends in a comma with nothing
    // after it.
    const QByteArray header = "abbreviation,expansion,description\r\n";
    const QByteArray rows = header + ":wn,text of :wn,\r\n:wm,text of :wm,\r\n:wo,text of :wo,\r\n";

    exportCSV(*model, QStringLiteral("work-notes.yml"), *dialogs, nullptr); // cancelled
    EXPECT_EQ(dialogs->asked, QStringList {"save Work notes.csv"});
    EXPECT_EQ(parts.scratch.entries("out"), QStringList());

    // Given without an extension, so the file written is notes.csv.
    dialogs->csvDestination = outside + QStringLiteral("/notes");
    exportCSV(*model, QStringLiteral("work-notes.yml"), *dialogs, nullptr);
    EXPECT_EQ(parts.scratch.read("out/notes.csv"), rows);

    // The destination still reads notes, while the file in the way is notes.csv. A file dialog
    // could only have asked about the name it returned, so the export asks about the real one
    // itself.
    parts.scratch.write("out/notes.csv", "kept");
    dialogs->asked.clear();
    exportCSV(*model, QStringLiteral("work-notes.yml"), *dialogs, nullptr);
    EXPECT_EQ(dialogs->asked, (QStringList {"save Work notes.csv", "replace notes.csv"}));
    // replaces is false, so the old content must survive untouched.
    EXPECT_EQ(parts.scratch.read("out/notes.csv"), "kept");

    dialogs->replaces = true;
    // The extension is recognised in capitals too; otherwise the file would become notes.CSV.csv.
    dialogs->csvDestination = outside + QStringLiteral("/notes.CSV");
    parts.scratch.write("out/notes.CSV", "old");
    exportCSV(*model, QStringLiteral("work-notes.yml"), *dialogs, nullptr);
    EXPECT_EQ(parts.scratch.read("out/notes.CSV"), rows);

    dialogs->asked.clear();
    // A set the model doesn't have ends the export before a question is asked.
    exportCSV(*model, QStringLiteral("gone.yml"), *dialogs, nullptr);
    EXPECT_EQ(dialogs->asked, QStringList());
}

TEST_F(TransferSheetTest, ThePackageSheetLoadsItsDefaultsOnceAndChecksTheManifestAsTyped)
{
    PackageExportSheet sheet(*model, QStringLiteral("work-notes.yml"), *dialogs, *workspace);
    // The manifest holds only its initial version until the sheet is first shown; that is when the
    // defaults are read from the model.
    EXPECT_EQ(sheet.manifest(), (PackageManifest {"", "", "", "0.1.0", ""}));
    sheet.show();
    const PackageManifest defaults = model->packageExportDefaults("work-notes.yml");
    EXPECT_EQ(sheet.manifest(), defaults);
    EXPECT_EQ(defaults.name, QStringLiteral("work-notes"));
    EXPECT_TRUE(sheet.configWarning()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.configWarning()->text(), QStringLiteral("This set refers to files in your config folder ($CONFIG), "
                                                            "such as pictures or scripts. They are not part of the "
                                                            "package."));
    EXPECT_EQ(sheet.statusLine()->text(), QString::fromUtf8("The README lists the set’s 3 items."));
    EXPECT_TRUE(sheet.exportButton()->isEnabled());

    // Each edit belongs to the problem at the same index below, so both arrays must keep the same
    // order and length. A leading hyphen is refused although hyphens are allowed further on, and
    // the blank before 1.0.0 isn't trimmed away.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {sheet.nameField(), "Work Notes"},
        {sheet.nameField(), "-work"},
        {sheet.titleField(), " \t"},
        {sheet.versionField(), "1.0"},
        {sheet.versionField(), " 1.0.0"},
    };
    const char* problems[] = {
        "The name may hold only lowercase letters, digits and hyphens.",
        "The name may hold only lowercase letters, digits and hyphens.",
        "Give the package a title.",
        "Write the version as three numbers, such as 0.1.0.",
        "Write the version as three numbers, such as 0.1.0.",
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        // The old text is put back after each edit, so that one problem at a time is left for the
        // status line to name.
        const QString before = edits[i].first->text();
        edits[i].first->setText(QString::fromUtf8(edits[i].second));
        EXPECT_EQ(sheet.statusLine()->text(), QString::fromUtf8(problems[i])) << edits[i].second;
        EXPECT_FALSE(sheet.exportButton()->isEnabled()) << edits[i].second;
        edits[i].first->setText(before);
    }

    // Shown again, it keeps what was typed.
    sheet.titleField()->setText(QStringLiteral("Typed"));
    sheet.hide();
    sheet.show();
    EXPECT_EQ(sheet.titleField()->text(), QStringLiteral("Typed"));

    // The warning follows the file as the sets are read again.
    parts.write("match/work-notes.yml", test::plainItems({":wn"}));
    model->reload();
    // The rewritten file has one item and no mention of $CONFIG. The open sheet takes up both
    // changes without being shown again.
    EXPECT_FALSE(sheet.configWarning()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.statusLine()->text(), QString::fromUtf8("The README lists the set’s 1 items."));
}

TEST_F(TransferSheetTest, ASheetForASetThatIsGoneNamesNoSetAndCanNotExport)
{
    PackageExportSheet sheet(*model, QStringLiteral("gone.yml"), *dialogs, *workspace);
    sheet.show();
    // Without a set there are no defaults, so the name stays empty and is the first problem named.
    EXPECT_EQ(sheet.manifest(), (PackageManifest {"", "", "", "0.1.0", ""}));
    EXPECT_EQ(sheet.heading()->text(), QString::fromUtf8("Export “” as an Espanso Package"));
    EXPECT_EQ(sheet.statusLine()->text(), QStringLiteral("Give the package a name."));
    EXPECT_FALSE(sheet.exportButton()->isEnabled());
    EXPECT_FALSE(sheet.configWarning()->isVisibleTo(&sheet));
}

TEST_F(TransferSheetTest, ThePackageSheetShowsTheKeysItWrites)
{
    PackageExportSheet sheet(*model, QStringLiteral("work-notes.yml"), *dialogs, *workspace);
    QStringList keys;
    // findChildren walks the widget tree, where children stand in the order they were added, so
    // the comparison fixes the order of the fields too.
    for (const Tag* tag : sheet.findChildren<Tag*>()) {
        EXPECT_EQ(tag->kind(), Tag::Kind::yaml);
        keys.append(tag->text());
    }
    EXPECT_EQ(keys, (QStringList {"name", "title", "author", "version", "description"}));
}

TEST_F(TransferSheetTest, ExportingAsksForAFolderWritesThePackageAndShowsIt)
{
    PackageExportSheet sheet(*model, QStringLiteral("work-notes.yml"), *dialogs, *workspace);
    sheet.show();
    sheet.exportButton()->click(); // the folder choice is cancelled
    EXPECT_EQ(dialogs->asked, QStringList {"folder work-notes"});
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(parts.scratch.entries("out"), QStringList());

    // A folder with the package's name now stands in the way at the destination.
    parts.scratch.makeFolder("out/work-notes");
    dialogs->exportFolder = outside;
    sheet.exportButton()->click();
    EXPECT_EQ(model->alertMessage(), QStringLiteral("There is already an item named work-notes in that folder."));
    EXPECT_TRUE(sheet.isVisible());
    // The refused export must leave the existing folder as empty as it was.
    EXPECT_EQ(parts.scratch.entries("out/work-notes"), QStringList());

    // A new name is enough to get past the clash; the chosen folder stays the same.
    sheet.nameField()->setText(QStringLiteral("office"));
    sheet.exportButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // One call with one path: the cancelled and the refused attempt showed nothing.
    EXPECT_EQ(workspace->shown(), QList<QStringList> {{outside + QStringLiteral("/office")}});
    EXPECT_EQ(parts.scratch.entries("out/office"), (QStringList {"README.md", "_manifest.yml", "package.yml"}));
}

struct TransferWindowTest : TransferSheetTest {
    std::unique_ptr<MainWindow> window;

    void SetUp() override
    {
        // The base class must have loaded the folder and filled dialogs before the window is built
        // on them.
        TransferSheetTest::SetUp();
        MainWindow::Environment environment;
        environment.workspace = workspace;
        environment.transferDialogs = dialogs;
        window = std::make_unique<MainWindow>(*model, std::move(environment));
        window->show();
        // A load still running could replace the sets while a test works with them.
        EXPECT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
        test::settle();
    }

    void TearDown() override
    {
        // The window goes before the base class settles, so that whatever its closing leaves
        // queued can run while the model still exists.
        window.reset();
        TransferSheetTest::TearDown();
    }
};

TEST_F(TransferWindowTest, TheImportSheetIsShownWhileAnImportIsPendingAndClosingItEndsTheImport)
{
    parts.scratch.write("out/Clients.csv", ":a,b\n");
    dialogs->importFile = parts.scratch.pathOf("out/Clients.csv");
    // trigger returns with the sheet already up, so the sheet can't run an event loop of its own.
    window->commands()->importAction()->trigger();
    ASSERT_TRUE(model->pendingImport());
    ImportSheet* sheet = window->importSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->pending(), *model->pendingImport());

    // Escape cancels.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(model->pendingImport(), std::nullopt);
    EXPECT_EQ(window->importSheet(), nullptr);

    // A successful import closes the sheet; a failed one leaves it open.
    window->commands()->importAction()->trigger();
    // The window let go of the earlier sheet, so the pointer has to be fetched again.
    sheet = window->importSheet();
    ASSERT_TRUE(sheet);
    // Without a config folder there is nowhere to write the set, which makes the import fail.
    model->setConfigFolder(std::nullopt);
    sheet->importButton()->click();
    EXPECT_EQ(window->importSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Loading finds the folder again, so the same open sheet can be tried a second time and
    // succeeds.
    test::await(model->load());
    test::settle();
    sheet->importButton()->click();
    EXPECT_EQ(model->pendingImport(), std::nullopt);
    EXPECT_EQ(window->importSheet(), nullptr);
    EXPECT_TRUE(parts.exists("match/clients.yml"));
}

TEST_F(TransferWindowTest, ThePackageSheetIsShownForTheSetBeingExportedAndClosingItEndsTheExport)
{
    model->setSelectedSetID(QStringLiteral("work-notes.yml"));
    window->commands()->exportPackageAction()->trigger();
    PackageExportSheet* sheet = window->packageExportSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->setID(), QStringLiteral("work-notes.yml"));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("work-notes"));

    // Cancelling must clear the model's set as well, or the model would still ask for a sheet that
    // is gone.
    sheet->cancelButton()->click();
    EXPECT_EQ(model->setBeingExported(), std::nullopt);
    EXPECT_EQ(window->packageExportSheet(), nullptr);

    window->commands()->exportPackageAction()->trigger();
    dialogs->exportFolder = outside;
    // A finished export ends the same way as a cancelled one: the set is cleared and the sheet
    // dropped.
    window->packageExportSheet()->exportButton()->click();
    EXPECT_EQ(model->setBeingExported(), std::nullopt);
    EXPECT_EQ(window->packageExportSheet(), nullptr);
    EXPECT_EQ(workspace->shown(), QList<QStringList> {{outside + QStringLiteral("/work-notes")}});
}

TEST_F(TransferWindowTest, TheCSVCommandExportsTheSelectedSet)
{
    model->setSelectedSetID(QStringLiteral("work-notes.yml"));
    dialogs->csvDestination = outside + QStringLiteral("/notes.csv");
    // The command takes the set selected in the model and needs no sheet, only the destination.
    window->commands()->exportCSVAction()->trigger();
    EXPECT_TRUE(parts.scratch.exists("out/notes.csv"));
}

} // namespace

namespace {

TEST_F(TransferWindowTest, AnAlertOverASheetTakesTheKeysAndOutlivesTheSheet)
{
    model->setSelectedSetID(QStringLiteral("work-notes.yml"));
    window->commands()->exportPackageAction()->trigger();
    PackageExportSheet* sheet = window->packageExportSheet();
    ASSERT_TRUE(sheet);
    model->setAlertMessage(QStringLiteral("The set could not be read."));
    ASSERT_TRUE(window->alert());
    // While a sheet is up the alert belongs to it and not to the main window.
    EXPECT_EQ(window->alert()->parentWidget(), sheet);

    // Qt destroys a widget's children along with it, so an alert left on the sheet would vanish
    // unread. It has to be on the main window once the sheet has gone.
    model->setSetBeingExported(std::nullopt);
    EXPECT_EQ(window->packageExportSheet(), nullptr);
    ASSERT_TRUE(window->alert());
    EXPECT_EQ(window->alert()->parentWidget(), window.get());
    EXPECT_TRUE(window->alert()->isVisible());
    // Answering the alert by key also clears the message in the model.
    QTest::keyClick(window->alert(), Qt::Key_Return);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

} // namespace
