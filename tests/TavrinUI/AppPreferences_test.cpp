/*
 * Checks how preferences are read from a settings store and written back to it. A value that is
 * missing, has the wrong type or lies outside its range gives the default while the store keeps
 * what it had; a setter writes to the store even when the value stays the same. The taskbar and
 * tray icon settings are tied together, so that hiding the first turns on the second. Most tests
 * run on a store in memory; the last goes through a QSettings file, where types have to survive
 * being kept as text.
 */
#include "TavrinUI/AppPreferences.h"
#include "TavrinUI/HomeFolder.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/QSettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Values are planted, not set, so they do not appear in writtenKeys(), which then lists just what
// the preferences wrote. The pointer is shared so that a test can look into the store after
// handing it over.
std::shared_ptr<MemorySettingsStore> storeWith(std::initializer_list<std::pair<QString, QVariant>> values)
{
    auto store = std::make_shared<MemorySettingsStore>();
    for (const auto& [key, value] : values)
        store->plant(key, value);
    return store;
}

TEST(AppPreferences, FreshStoreGivesTheDefaultsAndWritesNothing)
{
    auto store = storeWith({});
    const AppPreferences preferences(store);
    // Reading a default must not store it: the last check fails if the constructor or a getter
    // writes.
    EXPECT_TRUE(preferences.showsDockIcon());
    EXPECT_TRUE(preferences.showsMenuBarIcon());
    EXPECT_TRUE(preferences.showsMainWindowAtLaunch());
    EXPECT_EQ(preferences.typingSpeed(), 40);
    EXPECT_EQ(preferences.binaryPath(), QString());
    EXPECT_EQ(preferences.binaryURL(), std::nullopt);
    EXPECT_EQ(preferences.renameFilePolicy(), RenameFilePolicy::ask);
    EXPECT_EQ(preferences.insertionDelay(), 200);
    EXPECT_EQ(preferences.autosaveDelay(), 500);
    EXPECT_TRUE(store->writtenKeys().isEmpty());
}

TEST(AppPreferences, StoredValuesAreReadWithTheirTypes)
{
    // The store in memory keeps real types, so text in place of a boolean or a number is rejected,
    // not converted. QVariant's own conversion would turn the text "false" into false and "300"
    // into 300, where true and 200 are expected.
    const AppPreferences preferences(storeWith({
        {"showsMainWindowAtLaunch", false},
        {"showsMenuBarIcon", QStringLiteral("false")}, // not a boolean: the default
        {"typingSpeed", 60},
        {"espansoBinaryPath", QStringLiteral("/opt/espanso")},
        {"renameFilePolicy", QStringLiteral("never")},
        {"quickSearchInsertionDelay", QStringLiteral("300")}, // not a number: the default
        {"autosaveDelay", 1000},
    }));
    EXPECT_FALSE(preferences.showsMainWindowAtLaunch());
    EXPECT_TRUE(preferences.showsMenuBarIcon());
    EXPECT_EQ(preferences.typingSpeed(), 60);
    EXPECT_EQ(preferences.binaryPath(), QStringLiteral("/opt/espanso"));
    EXPECT_EQ(preferences.renameFilePolicy(), RenameFilePolicy::never);
    EXPECT_EQ(preferences.insertionDelay(), 200);
    EXPECT_EQ(preferences.autosaveDelay(), 1000);
}

TEST(AppPreferences, NumbersOutsideTheirRangeGiveTheDefaultInMemoryOnly)
{
    struct Case {
        const char* key;
        int stored;
        int expected;
    };
    // Tests both ends of each range and the number just beyond. Typing speed takes 5 to 200, so 4
    // and 201 give 40; the insertion delay takes 50 to 2000, the autosave delay 100 to 5000. An
    // outside number is replaced, not moved to the nearest end.
    const Case cases[] = {
        {"typingSpeed", 4, 40},
        {"typingSpeed", 5, 5},
        {"typingSpeed", 200, 200},
        {"typingSpeed", 201, 40},
        {"quickSearchInsertionDelay", 49, 200},
        {"quickSearchInsertionDelay", 50, 50},
        {"quickSearchInsertionDelay", 2000, 2000},
        {"quickSearchInsertionDelay", 2001, 200},
        {"autosaveDelay", 99, 500},
        {"autosaveDelay", 100, 100},
        {"autosaveDelay", 5000, 5000},
        {"autosaveDelay", 5001, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        auto store = storeWith({{c.key, c.stored}});
        const AppPreferences preferences(store);
        const QString key = QString::fromLatin1(c.key);
        const int read = key == u"typingSpeed" ? preferences.typingSpeed()
                         : key == u"autosaveDelay" ? preferences.autosaveDelay()
                                                   : preferences.insertionDelay();
        EXPECT_EQ(read, c.expected);
        // The bad number stays in the store; the default replaces it only in what the getter
        // returns.
        EXPECT_EQ(store->value(key), QVariant(c.stored));
        EXPECT_TRUE(store->writtenKeys().isEmpty());
    }
}

TEST(AppPreferences, OnlyTheExactPolicyTextsAreRead)
{
    // The texts are compared with their case, so "NEVER" is as unknown as "sometimes", and both
    // fall back to asking.
    for (const char* text : {"Always", "NEVER", "sometimes", ""}) {
        SCOPED_TRACE(text);
        const AppPreferences preferences(storeWith({{"renameFilePolicy", QString::fromLatin1(text)}}));
        EXPECT_EQ(preferences.renameFilePolicy(), RenameFilePolicy::ask);
    }
    const AppPreferences always(storeWith({{"renameFilePolicy", QStringLiteral("always")}}));
    EXPECT_EQ(always.renameFilePolicy(), RenameFilePolicy::always);
    EXPECT_EQ(titleOf(RenameFilePolicy::ask), QStringLiteral("Ask each time"));
}

TEST(AppPreferences, HiddenTaskbarEntryAtStartTurnsTheTrayIconOnAndWritesIt)
{
    // Stored this way, neither icon would show. The constructor settles it by turning the tray
    // icon on, and that key is the only one it writes; the hidden taskbar entry stays as stored.
    auto store = storeWith({{"showsDockIcon", false}, {"showsMenuBarIcon", false}});
    const AppPreferences preferences(store);
    EXPECT_FALSE(preferences.showsDockIcon());
    EXPECT_TRUE(preferences.showsMenuBarIcon());
    EXPECT_EQ(store->writtenKeys(), QStringList {"showsMenuBarIcon"});
    EXPECT_EQ(store->value("showsMenuBarIcon"), QVariant(true));
}

TEST(AppPreferences, HidingTheTaskbarEntryTurnsTheTrayIconOnAndTellsTheApplication)
{
    auto store = storeWith({{"showsMenuBarIcon", false}});
    AppPreferences preferences(store);
    QList<bool> told;
    // Set after construction, so it hears the assignments below and nothing from the start.
    preferences.dockIconVisibilityChanged = [&](bool shows) { told.append(shows); };
    QSignalSpy menuBarChanged(&preferences, &AppPreferences::showsMenuBarIconChanged);

    // Showing the entry leaves the tray icon as it is: the rule works in one direction, when the
    // entry is hidden.
    preferences.setShowsDockIcon(true);
    EXPECT_FALSE(preferences.showsMenuBarIcon());

    preferences.setShowsDockIcon(false);
    EXPECT_TRUE(preferences.showsMenuBarIcon());
    EXPECT_EQ(menuBarChanged.count(), 1);
    EXPECT_EQ(told, (QList<bool> {true, false}));
    // The taskbar key is written by both calls, and the tray key after the second of them. The
    // first call wrote although the entry was already shown by default.
    EXPECT_EQ(store->writtenKeys(), (QStringList {"showsDockIcon", "showsDockIcon", "showsMenuBarIcon"}));
    EXPECT_EQ(store->value("showsDockIcon"), QVariant(false));
}

TEST(AppPreferences, AssigningTheSameValueWritesButDoesNotNotify)
{
    auto store = storeWith({});
    AppPreferences preferences(store);
    int told = 0;
    preferences.dockIconVisibilityChanged = [&](bool) { ++told; };
    QSignalSpy dockChanged(&preferences, &AppPreferences::showsDockIconChanged);
    QSignalSpy speedChanged(&preferences, &AppPreferences::typingSpeedChanged);
    QSignalSpy policyChanged(&preferences, &AppPreferences::renameFilePolicyChanged);

    // These are the defaults, so no value changes and no signal comes. The callback is told all
    // the same, once, and the three keys are written, which makes a default an explicit choice in
    // the store.
    preferences.setShowsDockIcon(true);
    preferences.setTypingSpeed(40);
    preferences.setRenameFilePolicy(RenameFilePolicy::ask);
    EXPECT_EQ(dockChanged.count() + speedChanged.count() + policyChanged.count(), 0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store->writtenKeys(), (QStringList {"showsDockIcon", "typingSpeed", "renameFilePolicy"}));
    EXPECT_EQ(store->value("renameFilePolicy"), QVariant(QStringLiteral("ask")));

    // The setter does not check the range; that happens when a stored number is read at
    // construction.
    preferences.setTypingSpeed(1); // out of range, stored as given
    EXPECT_EQ(speedChanged.count(), 1);
    EXPECT_EQ(store->value("typingSpeed"), QVariant(qint64(1)));
}

TEST(AppPreferences, BinaryURLIsTheTrimmedPathWithTheHomeFolderForTheTilde)
{
    AppPreferences preferences(storeWith({}));
    // Nothing is left after trimming, which counts as no path set, not as an empty path.
    preferences.setBinaryPath(QStringLiteral(" \t "));
    EXPECT_EQ(preferences.binaryURL(), std::nullopt);
    preferences.setBinaryPath(QStringLiteral("\t/usr/bin/espanso "));
    EXPECT_EQ(preferences.binaryURL(), QStringLiteral("/usr/bin/espanso"));
    preferences.setBinaryPath(QStringLiteral("~/bin/espanso"));
    EXPECT_EQ(preferences.binaryURL(), HomeFolder::path() + QStringLiteral("/bin/espanso"));
    // A tilde stands for the home folder when it is the whole path or comes before a slash;
    // "~other" is left as it is. The home folder is passed in here, so the result does not depend
    // on the machine.
    EXPECT_EQ(HomeFolder::expandingTilde(QStringLiteral("~other/espanso"), QStringLiteral("/home/me")),
              QStringLiteral("~other/espanso"));
    EXPECT_EQ(HomeFolder::expandingTilde(QStringLiteral("~"), QStringLiteral("/home/me")),
              QStringLiteral("/home/me"));
}

// On Linux QSettings keeps every value as text in its file; what an earlier
// start wrote must read back with its type.
TEST(QSettingsStore, ValuesWrittenByAnEarlierStartReadBackFromTheFile)
{
    test::ScratchFolder folder;
    const QString file = folder.pathOf("tavrin.conf");
    {
        // The block ends this store's life before the next one opens the file. QSettings writes
        // out what is pending when it is destroyed, as at the end of a program's run.
        QSettingsStore earlier(std::make_unique<QSettings>(file, QSettings::IniFormat));
        earlier.setBoolean("showsDockIcon", false);
        earlier.setInteger("typingSpeed", 120);
        earlier.setText("espansoBinaryPath", QStringLiteral("/opt/espanso/bin/espanso"));
    }
    const QSettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
    EXPECT_EQ(store.boolean("showsDockIcon"), false);
    EXPECT_EQ(store.integer("typingSpeed"), 120);
    EXPECT_EQ(store.text("espansoBinaryPath"), QStringLiteral("/opt/espanso/bin/espanso"));
    // Asking with the wrong type gives nothing instead of a converted value: the path is no
    // boolean, and a stored false is not the integer 0.
    EXPECT_EQ(store.boolean("espansoBinaryPath"), std::nullopt);
    EXPECT_EQ(store.integer("showsDockIcon"), std::nullopt);
    EXPECT_EQ(store.text("missing"), std::nullopt);

    // The same file seen through the preferences: a false kept as text in the file is a real
    // boolean here, unlike text planted in the store in memory.
    const AppPreferences preferences(std::make_shared<QSettingsStore>(
        std::make_unique<QSettings>(file, QSettings::IniFormat)));
    EXPECT_FALSE(preferences.showsDockIcon());
    EXPECT_TRUE(preferences.showsMenuBarIcon());
    EXPECT_EQ(preferences.typingSpeed(), 120);
}

} // namespace
