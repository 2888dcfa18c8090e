/*
 * Loads the preferences into members at construction and afterwards keeps the members and the
 * settings store in step. A setter first goes through update, which assigns the member and emits
 * its signal if the value differs, and then writes the store, so a directly connected slot runs
 * before the store holds the new value. Two preferences are tied: hiding the dock icon turns the
 * menu bar icon on, both at load and in the setter.
 */
#include "TavrinUI/AppPreferences.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/HomeFolder.h"

namespace tavrin {

namespace {

// Saved values are found by these exact strings: after a change to one, the value saved under the
// old key is no longer read and the default applies.
const QString showsDockIconKey = QStringLiteral("showsDockIcon");
const QString showsMainWindowAtLaunchKey = QStringLiteral("showsMainWindowAtLaunch");
const QString showsMenuBarIconKey = QStringLiteral("showsMenuBarIcon");
const QString typingSpeedKey = QStringLiteral("typingSpeed");
const QString binaryPathKey = QStringLiteral("espansoBinaryPath");
const QString renameFilePolicyKey = QStringLiteral("renameFilePolicy");
const QString insertionDelayKey = QStringLiteral("quickSearchInsertionDelay");
const QString autosaveDelayKey = QStringLiteral("autosaveDelay");

// A missing or mistyped number reads as 0, which every range leaves out.
int storedInRange(const SettingsStore& store, const QString& key, AppPreferences::Range range, int fallback)
{
    const qint64 stored = store.integer(key).value_or(0);
    // With the autosave range of 100 to 5000, a stored 50 gives the fallback of 500, while a
    // stored 5000 is kept. The check is made on the 64-bit value, before it is narrowed to int, so
    // a huge number cannot wrap round into the range.
    return range.contains(stored) ? int(stored) : fallback;
}

// Stores the value, announcing it only when it differs.
template<typename T>
void update(AppPreferences* preferences, T& field, T value, void (AppPreferences::*changed)())
{
    if (field == value)
        return;
    // Assigned before the signal, so that a slot reading the getter sees the new value, and one
    // that sets the same value again ends at the comparison above.
    field = std::move(value);
    Q_EMIT(preferences->*changed)();
}

} // namespace

AppPreferences::AppPreferences(std::shared_ptr<SettingsStore> defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    m_showsDockIcon = m_defaults->boolean(showsDockIconKey).value_or(true);
    m_showsMainWindowAtLaunch = m_defaults->boolean(showsMainWindowAtLaunchKey).value_or(true);
    m_showsMenuBarIcon = m_defaults->boolean(showsMenuBarIconKey).value_or(true);
    m_typingSpeed = storedInRange(*m_defaults, typingSpeedKey, typingSpeedRange, defaultTypingSpeed);
    m_binaryPath = m_defaults->text(binaryPathKey).value_or(QString());
    m_renameFilePolicy = renameFilePolicyFromText(m_defaults->text(renameFilePolicyKey).value_or(QString()))
                             .value_or(RenameFilePolicy::ask);
    m_insertionDelay = storedInRange(*m_defaults, insertionDelayKey, insertionDelayRange, defaultInsertionDelay);
    m_autosaveDelay = storedInRange(*m_defaults, autosaveDelayKey, autosaveDelayRange, defaultAutosaveDelay);
    // Without a taskbar entry the tray icon is the only way back to Tavrin.
    if (!m_showsDockIcon)
        setShowsMenuBarIcon(true);
}

void AppPreferences::setShowsDockIcon(bool shows)
{
    update(this, m_showsDockIcon, shows, &AppPreferences::showsDockIconChanged);
    m_defaults->setBoolean(showsDockIconKey, shows);
    // Done before the callback, so that code called there already finds the menu bar icon on.
    // Showing the dock icon again leaves the menu bar icon as it is.
    if (!shows)
        setShowsMenuBarIcon(true);
    // Calling an empty std::function throws, so the test lets the object work with no callback
    // installed.
    if (dockIconVisibilityChanged)
        dockIconVisibilityChanged(shows);
}

void AppPreferences::setShowsMainWindowAtLaunch(bool shows)
{
    update(this, m_showsMainWindowAtLaunch, shows, &AppPreferences::showsMainWindowAtLaunchChanged);
    m_defaults->setBoolean(showsMainWindowAtLaunchKey, shows);
}

void AppPreferences::setShowsMenuBarIcon(bool shows)
{
    update(this, m_showsMenuBarIcon, shows, &AppPreferences::showsMenuBarIconChanged);
    m_defaults->setBoolean(showsMenuBarIconKey, shows);
}

void AppPreferences::setTypingSpeed(int wordsPerMinute)
{
    update(this, m_typingSpeed, wordsPerMinute, &AppPreferences::typingSpeedChanged);
    m_defaults->setInteger(typingSpeedKey, wordsPerMinute);
}

void AppPreferences::setBinaryPath(const QString& path)
{
    update(this, m_binaryPath, path, &AppPreferences::binaryPathChanged);
    m_defaults->setText(binaryPathKey, path);
}

void AppPreferences::setRenameFilePolicy(RenameFilePolicy policy)
{
    update(this, m_renameFilePolicy, policy, &AppPreferences::renameFilePolicyChanged);
    // Kept as text, which the constructor turns back through renameFilePolicyFromText.
    m_defaults->setText(renameFilePolicyKey, textOf(policy));
}

void AppPreferences::setInsertionDelay(int milliseconds)
{
    update(this, m_insertionDelay, milliseconds, &AppPreferences::insertionDelayChanged);
    m_defaults->setInteger(insertionDelayKey, milliseconds);
}

void AppPreferences::setAutosaveDelay(int milliseconds)
{
    update(this, m_autosaveDelay, milliseconds, &AppPreferences::autosaveDelayChanged);
    m_defaults->setInteger(autosaveDelayKey, milliseconds);
}

std::optional<QString> AppPreferences::binaryURL() const
{
    // Trimmed before the tilde is expanded, so that a "~" after leading blanks still stands at the
    // start. The member itself keeps its blanks.
    const QString trimmed = UnicodeText::trimmedSpaces(m_binaryPath);
    if (trimmed.isEmpty())
        return std::nullopt;
    return HomeFolder::expandingTilde(trimmed);
}

} // namespace tavrin
