#include "ConfigStore/ConfigFileParser.h"
#include "Platform/X11InsertionDevice.h"
#include "Platform/X11Keyboard.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/ManualClock.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

// Generous: the terminals start beside the rest of the suite.
constexpr int patience = 15000;

// The text of the item, with characters no US layout carries and a line
// break; it ends in one, so that the terminal's line discipline hands all
// of it to the program reading it.
const QString itemText = QStringLiteral("Grüße é€ (x)\nzweite Zeile\n");

// A terminal emulator running `cat > FILE` in a UTF-8 locale, another X
// client: the file holds exactly the bytes the terminal was given.
class Terminal {
public:
    Terminal(const QString& program, const QStringList& arguments, const QString& file)
        : m_file(file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // GTK's own key handling, no input method or accessibility bus to wait for.
        environment.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("gtk-im-context-simple"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_settings.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
    }

    ~Terminal()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // The terminal's window once it has had the focus for a while (a
    // starting terminal may give it up and take it back) and its shell has
    // made the file.
    std::optional<InsertionDevice::WindowID> waitForFocus(const InsertionDevice& device, const QString& instanceName)
    {
        std::optional<InsertionDevice::WindowID> window;
        QElapsedTimer steady;
        const bool ready = QTest::qWaitFor(
            [&] {
                const std::optional<InsertionDevice::WindowID> active = device.activeWindow();
                const std::optional<WindowIdentity> identity = active ? device.identity(*active) : std::nullopt;
                if (!identity || identity->instanceName != instanceName || active != window) {
                    window = identity && identity->instanceName == instanceName ? active : std::nullopt;
                    steady.start();
                    return false;
                }
                return steady.elapsed() >= 500 && QFile::exists(m_file);
            },
            patience);
        if (!ready) {
            ADD_FAILURE() << instanceName.toStdString() << " did not start: " << m_process.readAll().toStdString();
            return std::nullopt;
        }
        return window;
    }

    // What the program in the terminal wrote, once it holds the expected
    // text (or the wait ran out).
    QString waitForContents(const QString& expected)
    {
        QString contents;
        if (!QTest::qWaitFor([&] { return (contents = read()) == expected; }, patience))
            ADD_FAILURE() << "the terminal said: " << m_process.readAll().toStdString();
        return contents;
    }

private:
    QString read() const
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_settings;
    QString m_file;
    QProcess m_process;
};

struct TerminalInsertionOnX11 : ::testing::Test {
    std::shared_ptr<X11InsertionDevice> device = std::make_shared<X11InsertionDevice>();
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("typed"));
    // The insertion's waits end when the test says: the clipboard and the
    // keyboard are given back only once the terminal has read the text.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        ASSERT_TRUE(device->isTrusted()) << "the tests need an X display with XTEST";
        AppModel::Services services;
        services.defaults = std::make_shared<MemorySettingsStore>();
        services.clock = clock;
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        Snippet greeting;
        greeting.id = {QStringLiteral("match/base.yml"), 0};
        greeting.triggers = {QStringLiteral(":greet")};
        greeting.expansion = Expansion::of(Expansion::Kind::text, itemText);
        model->setSets({SnippetSet::make("base.yml", "base", SnippetSet::Kind::abbreviations, true,
                                         {{"match/base.yml", "/c/match/base.yml"}}, {greeting}, {}, std::nullopt)});
    }

    void useConfig(const QList<std::pair<QString, QString>>& files)
    {
        QList<ConfigFile> configFiles;
        for (const auto& [path, text] : files)
            configFiles.append(ConfigFileParser::parse(text, path, "/c/" + path));
        model->setConfigFiles(configFiles);
    }

    // Quick Search's insertion of the item into the terminal in front, read
    // back there before the insertion may end.
    void insertInto(Terminal& terminal, InsertionDevice::WindowID window, const char* hint)
    {
        const InsertionTiming timing;
        QuickSearchModel search(*model, device, timing);
        search.reset();
        ASSERT_EQ(search.targetWindow(), window);
        search.setQuery(QStringLiteral(":greet"));
        EXPECT_EQ(search.selectionHint().value_or(QString()).toStdString(), hint);
        auto inserting = search.insert();
        clock->advance(timing.focusDelay);
        EXPECT_EQ(terminal.waitForContents(itemText).toStdString(), itemText.toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock->pendingSleeps() > 0; }, patience));
        clock->advance(timing.pasteSettle);
        QCoro::waitFor(std::move(inserting));
        EXPECT_EQ(search.message().value_or(QString()).toStdString(), "");
    }

    QString cat() const { return QStringLiteral("exec cat > '%1'").arg(file); }
};

// The keys that carry no symbol: those typing maps for a while.
QList<xcb_keycode_t> spareKeys()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(x11->connection());
    return keyboard ? keyboard->spareKeys() : QList<xcb_keycode_t> {};
}

TEST_F(TerminalInsertionOnX11, XTermGetsTheTextTypedAndTheKeyboardAndClipboardStayAsTheyWere)
{
    useConfig({{"config/default.yml", "backend: Auto\n"}});
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    const QList<xcb_keycode_t> spareBefore = spareKeys();
    ASSERT_FALSE(spareBefore.isEmpty());
    Terminal xterm(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"), cat()},
                   file);
    const std::optional<InsertionDevice::WindowID> window = xterm.waitForFocus(*device, QStringLiteral("xterm"));
    ASSERT_TRUE(window);

    insertInto(xterm, *window, "types the text");
    EXPECT_EQ(spareKeys(), spareBefore);
    EXPECT_EQ(device->readString(), "mine");
}

TEST_F(TerminalInsertionOnX11, AVteTerminalGetsTheTextTypedOrPastedWithItsShortcut)
{
    const QStringList arguments {QStringLiteral("--no-remote"), QStringLiteral("--command=sh -c \"%1\"").arg(cat())};
    {
        Terminal typing(QStringLiteral("lxterminal"), arguments, file);
        const std::optional<InsertionDevice::WindowID> window = typing.waitForFocus(*device, QStringLiteral("lxterminal"));
        ASSERT_TRUE(window);
        insertInto(typing, *window, "types the text");
    }

    // The terminal's own config asks for the clipboard: pasted with the
    // terminals' Ctrl+Shift+V.
    QFile::remove(file);
    useConfig({{"config/default.yml", ""}, {"config/terminal.yml", "filter_class: Lxterminal\nbackend: Clipboard\n"}});
    Terminal pasting(QStringLiteral("lxterminal"), arguments, file);
    const std::optional<InsertionDevice::WindowID> window = pasting.waitForFocus(*device, QStringLiteral("lxterminal"));
    ASSERT_TRUE(window);
    insertInto(pasting, *window, "pastes the text");
}

} // namespace
