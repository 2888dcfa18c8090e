#include "Tavrin/TavrinApp.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Apps/AppsWindow.h"
#include "TavrinUI/Views/Packages/PackagesWindow.h"
#include "TavrinUI/Views/Settings/SettingsView.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "TavrinUI/Views/Widgets/ControlStyle.h"
#include "tests/TavrinUI/Views/CutOffParts.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyleOptionButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QMenu>
#include <QPushButton>
#include <cmath>
#include <map>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

QString sourcePath(const QString& relativePath)
{
    return QStringLiteral(TAVRIN_SOURCE_DIR "/") + relativePath;
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }
}

std::string text(const QRect& rect)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y()).toStdString();
}

// The windows Tavrin opens by their identifiers, but Quick Define, which
// opens only for a request.
const QStringList windowIdentifiers {"main", "packages", "apps", "settings", "statistics", "about"};

// The smallest free screen, in device-independent pixels, that the
// windows' content is laid out for: 1920 by 1080 at a scale factor of 2
// leaves 960 by 528. On a smaller one (1280 by 800 at 2 leaves 640 by 388)
// the windows still open inside it, cramped.
constexpr QSize smallestRoom(800, 500);

// Tavrin itself, as its executable builds it, in a home of its own on a
// copy of the demo folder with an installed package, over the stand-in
// espanso, on the desktop the test runs on: with-desktop's screen, at the
// size and scale factor the test's entry gives it.
class WindowsOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = new QTemporaryDir;
        const QString root = scratch->path();
        for (const char* folder : {"home/.config", "home/.local/share", "home/.cache", "espanso"})
            QDir().mkpath(root + u'/' + QLatin1String(folder));
        qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/home/.local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/home/.cache")).toUtf8());
        copyFolder(sourcePath(QStringLiteral("demo/espanso")), root + QStringLiteral("/config"));
        copyFolder(sourcePath(QStringLiteral("tests/fixtures/corpus/hub/packages/greetings-english/0.2.0")),
                   root + QStringLiteral("/config/match/packages/greetings-english"));
        qputenv("TAVRIN_CONFIG_DIR", (root + QStringLiteral("/config")).toUtf8());
        QFile::link(sourcePath(QStringLiteral("tests/fake-espanso/espanso")), root + QStringLiteral("/espanso/espanso"));
        QFile running(root + QStringLiteral("/espanso/running"));
        running.open(QIODevice::WriteOnly);
        qputenv("TAVRIN_ESPANSO_BINARY", (root + QStringLiteral("/espanso/espanso")).toUtf8());
        TavrinApp::nameApplication();
        start();
    }

    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
        delete scratch;
        scratch = nullptr;
    }

    static void start()
    {
        app = new TavrinApp;
        ASSERT_TRUE(QTest::qWaitFor([] { return app->companion().model().hasLoaded(); }, 20000));
    }

    // Opens the window and waits until the window manager has framed it and
    // Tavrin has fitted it in its frame.
    static QWidget* open(const QString& identifier)
    {
        QWidget* window = app->windows().open(identifier);
        EXPECT_NE(window, nullptr) << identifier.toStdString();
        if (!window)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << identifier.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 5000));
        QTest::qWait(400);
        return window;
    }

    // With TAVRIN_SCREENSHOTS set, a picture of the screen in that folder,
    // named after the screen, the scale factor, the palette and the window.
    static void takePicture(const QString& name)
    {
        const QString folder = qEnvironmentVariable("TAVRIN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize pixels = screen->size() * screen->devicePixelRatio();
        const bool isDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        const QString file = QStringLiteral("%1/%2x%3@%4-%5-%6.png")
                                 .arg(folder)
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(screen->devicePixelRatio())
                                 .arg(isDark ? QStringLiteral("dark") : QStringLiteral("light"), name);
        screen->grabWindow(0).save(file);
    }

    // With TAVRIN_SCREENSHOTS set, a picture of the window's File menu
    // open, when it has a menu bar.
    static void takePictureOfFileMenu(QWidget& window, const QString& identifier)
    {
        auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (qEnvironmentVariableIsEmpty("TAVRIN_SCREENSHOTS") || !bar || bar->actions().isEmpty())
            return;
        QMenu* file = bar->actions().first()->menu();
        if (!file)
            return;
        bar->setActiveAction(bar->actions().first());
        QTest::qWaitFor([&] { return file->isVisible(); }, 3000);
        QTest::qWait(300);
        takePicture(identifier + QStringLiteral("-file-menu"));
        file->close();
        QTest::qWait(200);
    }

    static inline QTemporaryDir* scratch = nullptr;
    static inline TavrinApp* app = nullptr;
};

TEST_F(WindowsOnScreen, EveryWindowOpensInsideTheFreeScreen)
{
    for (const QString& identifier : windowIdentifiers) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* window = open(identifier);
        ASSERT_NE(window, nullptr);
        const QRect free = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << text(frame) << " on " << text(free);
        const QSize frameRoom = frame.size() - window->size();
        EXPECT_LE(window->minimumWidth() + frameRoom.width(), free.width());
        EXPECT_LE(window->minimumHeight() + frameRoom.height(), free.height());
        takePicture(identifier);
        takePictureOfFileMenu(*window, identifier);
        window->close();
    }
}

// As each window opens, then with each item in the detail pane and each
// application in the Apps window.
TEST_F(WindowsOnScreen, NothingIsCutOff)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    if (free.width() < smallestRoom.width() || free.height() < smallestRoom.height())
        GTEST_SKIP() << "a free screen of " << text(free) << " is too small for the windows' content";
    for (const QString& identifier : windowIdentifiers) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* window = open(identifier);
        ASSERT_NE(window, nullptr);
        const QStringList cut = test::cutOffParts(*window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        window->close();
    }

    AppModel& model = app->companion().model();
    QWidget* main = open(QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    for (const SnippetSet& set : model.sets()) {
        model.setSelectedSetID(set.id);
        for (const Snippet& item : set.snippets) {
            SCOPED_TRACE((set.id + u' ' + item.triggers.value(0)).toStdString());
            model.setSelectedSnippetID(item.id);
            QTest::qWait(100);
            const QStringList cut = test::cutOffParts(*main);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            if (item.id.index == 0)
                takePicture(QStringLiteral("main-") + QFileInfo(set.id).baseName());
        }
    }
    main->close();

    auto* apps = qobject_cast<AppsWindow*>(open(QStringLiteral("apps")));
    ASSERT_NE(apps, nullptr);
    QStringList selections {AppsWindow::allOthersSelection};
    for (const ConfigFile& file : model.appConfigs())
        selections.append(file.path);
    for (const QString& selection : selections) {
        SCOPED_TRACE(selection.toStdString());
        apps->setSelection(selection);
        QTest::qWait(100);
        const QStringList cut = test::cutOffParts(*apps);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        takePicture(QStringLiteral("apps-") + (selection == AppsWindow::allOthersSelection ? QStringLiteral("others") : QFileInfo(selection).baseName()));
    }
    apps->close();
}

// How far the pixels from a point of the window to a few pixels right of
// it stand out from the pixel just left of it: an edge drawn there shows.
double edgeContrast(const QImage& picture, QPoint at)
{
    const qreal ratio = picture.devicePixelRatio();
    const QPoint start(qRound(at.x() * ratio), qRound(at.y() * ratio));
    const QColor outside = picture.pixelColor(start - QPoint(qRound(2 * ratio), 0));
    double strongest = 0;
    for (int x = start.x(); x < start.x() + qRound(3 * ratio); ++x)
        strongest = std::max(strongest, ControlStyle::contrast(picture.pixelColor(x, start.y()), outside));
    return strongest;
}

// What of the window's fields and unchecked boxes in sight shows: every
// placeholder reads, every frame and box edge stands out from what
// surrounds it. Says how many of each it saw.
void expectControlsShow(QWidget& window, int& fields, int& boxes)
{
    const QImage picture = window.grab().toImage();
    for (const QLineEdit* field : window.findChildren<QLineEdit*>()) {
        if (!field->isVisible())
            continue;
        const std::string name = (field->accessibleName() + u' ' + field->placeholderText()).toStdString();
        const QPalette& palette = field->palette();
        // A disabled field is faint on purpose.
        if (!field->placeholderText().isEmpty() && field->isEnabled())
            EXPECT_TRUE(ControlStyle::isReadable(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Base)))
                << name;
        const QPoint inside(0, field->height() / 2);
        const QPoint edge = field->mapTo(&window, inside);
        // Scrolled out of sight, or too near the window's edge to compare.
        if (!field->hasFrame() || edge.x() < 3 || !field->visibleRegion().contains(inside))
            continue;
        ++fields;
        EXPECT_GE(edgeContrast(picture, edge), 1.5) << name << " at " << edge.x() << "," << edge.y();
    }
    for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!box->isVisible() || box->isChecked())
            continue;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QPoint inside = indicator.topLeft() + QPoint(0, indicator.height() / 2);
        const QPoint edge = box->mapTo(&window, inside);
        if (edge.x() < 3 || !box->visibleRegion().contains(inside))
            continue;
        ++boxes;
        EXPECT_GE(edgeContrast(picture, edge), 1.5) << box->text().toStdString();
    }
}

// In the desktop's palette, light or dark (the tests named .dark run on a
// KDE desktop in Breeze Dark, without Breeze's icons), every field of the
// main window and of each Settings tab shows its frame against what
// surrounds it and a placeholder that reads, every unchecked box shows its
// edge, and the symbols show their shapes.
TEST_F(WindowsOnScreen, FieldsBoxesAndPlaceholdersShowInTheDesktopsPalette)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    if (free.width() < smallestRoom.width() || free.height() < smallestRoom.height())
        GTEST_SKIP() << "a free screen of " << text(free) << " is too small for the windows' content";
    for (const QString& identifier : {QStringLiteral("settings"), QStringLiteral("main")}) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* window = open(identifier);
        ASSERT_NE(window, nullptr);
        int fields = 0;
        int boxes = 0;
        if (auto* settings = qobject_cast<SettingsView*>(window)) {
            for (int tab = 0; tab < settings->tabs()->count(); ++tab) {
                SCOPED_TRACE(settings->tabs()->tabText(tab).toStdString());
                settings->tabs()->setCurrentIndex(tab);
                QTest::qWait(200);
                expectControlsShow(*window, fields, boxes);
                takePicture(QStringLiteral("settings-") + settings->tabs()->tabText(tab).toLower().replace(u' ', u'-'));
            }
            settings->tabs()->setCurrentIndex(0);
        } else {
            expectControlsShow(*window, fields, boxes);
        }
        EXPECT_GT(fields, 0);
        EXPECT_GT(boxes, 0);
        window->close();
    }
    // The toolbar's symbols come from an icon theme, also on a desktop that
    // names a theme it lacks, and not from the style's pictures painted over
    // whole in the text colour.
    for (const char* name : {"package-x-generic-symbolic", "emblem-system-symbolic"})
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromUtf8(name))) << name << " in " << QIcon::themeName().toStdString()
                                                                  << ", else " << QIcon::fallbackThemeName().toStdString();
}

// Whatever window is in front once it is on screen: the sheet just opened.
QWidget* frontWindow(QWidget* behind)
{
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QWidget* front = QApplication::activeWindow();
        return front && front != behind && front->isVisible() && !front->frameGeometry().isEmpty();
    }, 5000));
    QTest::qWait(300);
    return QApplication::activeWindow();
}

// The sheet lies inside the free screen, frame included, and so does its
// default button.
void expectInside(const QWidget* sheet)
{
    ASSERT_NE(sheet, nullptr);
    const QRect free = sheet->screen()->availableGeometry();
    // A sheet is fitted again once the window manager has framed it, which
    // on a busy machine takes a while after it is shown.
    QTest::qWaitFor([&] { return free.contains(sheet->frameGeometry()); }, 3000);
    EXPECT_TRUE(free.contains(sheet->frameGeometry())) << text(sheet->frameGeometry()) << " on " << text(free);
    for (const QPushButton* button : sheet->findChildren<QPushButton*>()) {
        if (!button->isDefault() || !button->isVisible())
            continue;
        const QRect placed(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(free.contains(placed)) << button->text().toStdString() << " at " << text(placed);
        EXPECT_FALSE(button->visibleRegion().isEmpty()) << button->text().toStdString();
    }
}

// Tab through the sheet: every stop is a control, and in sight once the
// focus is on it, the sheet scrolling as it must.
void expectTabStopsInSight(QWidget* sheet)
{
    ASSERT_NE(sheet, nullptr);
    for (int stop = 0; stop < 25; ++stop) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), sheet);
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(focus) && !focus->inherits("QAbstractItemView")
                      && !focus->inherits("QTextEdit") && !focus->inherits("QPlainTextEdit"),
                  false)
            << "Tab stops on a scroll area";
        // What of it its ancestors leave in sight.
        QRect seen(focus->mapTo(sheet, QPoint()), focus->size());
        for (const QWidget* parent = focus->parentWidget(); parent && parent != sheet; parent = parent->parentWidget())
            seen &= QRect(parent->mapTo(sheet, QPoint()), parent->size());
        seen &= sheet->rect();
        EXPECT_GE(seen.height(), std::min(focus->height(), 8))
            << focus->metaObject()->className() << " " << focus->accessibleName().toStdString() << " is out of sight at "
            << text(QRect(focus->mapTo(sheet, QPoint()), focus->size())) << " in " << text(sheet->rect());
        QTest::keyClick(focus, Qt::Key_Tab);
        QTest::qWait(20);
    }
}

// The sheets open inside the free screen with their buttons in sight:
// Set Info, the date sheet and the import sheet over the main window, the
// git-install sheet and a package's page over the Packages window, and
// Quick Search; with pictures of each when TAVRIN_SCREENSHOTS names a
// folder.
TEST_F(WindowsOnScreen, TheSheetsOpenInsideTheFreeScreen)
{
    AppModel& model = app->companion().model();
    QWidget* main = open(QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    model.setSelectedSetID(QStringLiteral("base.yml"));
    model.showSetInfo(QStringLiteral("base.yml"));
    expectInside(frontWindow(main));
    takePicture(QStringLiteral("set-info"));
    expectTabStopsInSight(QApplication::activeWindow());
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);

    model.setSelectedSnippetID(model.setWithID(QStringLiteral("base.yml"))->snippets.first().id);
    QTest::qWait(200);
    for (auto* button : main->findChildren<QToolButton*>()) {
        if (button->accessibleName() != u"Insert" || !button->menu())
            continue;
        for (QAction* action : button->menu()->actions()) {
            if (action->text() == u"Date/Time\u2026")
                action->trigger();
        }
    }
    expectInside(frontWindow(main));
    takePicture(QStringLiteral("date-sheet"));
    expectTabStopsInSight(QApplication::activeWindow());
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    QTest::qWait(300);

    model.setPendingImport(PendingImport {.fileName = QStringLiteral("Clients.csv"),
                                          .text = QStringLiteral(":hi,Hello\n:bye,Goodbye\n"),
                                          .suggestedName = QStringLiteral("Clients")});
    expectInside(frontWindow(main));
    takePicture(QStringLiteral("import"));
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    QTest::qWait(300);
    main->close();

    QWidget* packages = open(QStringLiteral("packages"));
    ASSERT_NE(packages, nullptr);
    model.setIsAskingForGitInstall(true);
    expectInside(frontWindow(packages));
    takePicture(QStringLiteral("git-install"));
    model.setIsAskingForGitInstall(false);
    QTest::qWait(300);
    // A Hub package's page, its preview out of reach.
    qobject_cast<PackagesWindow*>(packages)->showDetail(
        {"greetings-english", "Tavrin's tests", "Greetings for letters.", "English greetings", "0.2.0", {"greetings"},
         "https://hub.invalid/greetings-english.zip", "https://hub.invalid/greetings-english.zip.sha256"});
    expectInside(frontWindow(packages));
    takePicture(QStringLiteral("package-detail"));
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    QTest::qWait(300);
    packages->close();

    app->companion().showQuickSearch();
    expectInside(frontWindow(packages));
    takePicture(QStringLiteral("quick-search"));
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    QTest::qWait(300);
}

// Moved and resized, the five windows that keep their place come back so
// when Tavrin starts again, closed before it quit or still open then.
TEST_F(WindowsOnScreen, TheWindowsKeepTheirSizeAndPlaceFromOneRunToTheNext)
{
    const QStringList keepers {"main", "packages", "apps", "settings", "statistics"};
    std::map<QString, QRect> left;
    for (const QString& identifier : keepers) {
        QWidget* window = open(identifier);
        ASSERT_NE(window, nullptr);
        const QRect free = window->screen()->availableGeometry();
        const QSize size = QSize(free.width() * 3 / 4, free.height() * 3 / 4).expandedTo(window->minimumSize())
                               .boundedTo(window->maximumSize());
        window->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 5000)) << identifier.toStdString();
        const QSize frame = window->frameGeometry().size();
        const QPoint place = free.topLeft()
            + QPoint(std::min(40, free.width() - frame.width()), std::min(30, free.height() - frame.height()));
        window->move(place);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == place; }, 5000))
            << identifier.toStdString() << " " << text(window->frameGeometry());
        left[identifier] = window->frameGeometry();
        // Half of them closed, half still open when Tavrin quits.
        if (identifier == u"main" || identifier == u"apps")
            window->close();
    }
    delete app;
    start();
    for (const QString& identifier : keepers) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* window = open(identifier);
        ASSERT_NE(window, nullptr);
        // To the pixel, but for the rounding of a scale factor.
        const QRect back = window->frameGeometry();
        const QRect was = left[identifier];
        EXPECT_TRUE(std::abs(back.left() - was.left()) <= 1 && std::abs(back.top() - was.top()) <= 1
                    && std::abs(back.width() - was.width()) <= 1 && std::abs(back.height() - was.height()) <= 1)
            << text(back) << " instead of " << text(was);
        takePicture(QStringLiteral("restored-") + identifier);
        window->close();
    }
}

} // namespace
