#pragma once

#include "TavrinUI/RenameFilePolicy.h"
#include "TavrinUI/SettingsStore.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

// Tavrin's own preferences, the ones Espanso never reads, each kept in the
// settings store under a fixed key: read once when the object is made,
// written back at every assignment (also of the value already held), and
// announced by its signal only when it really changed. Lives on the GUI
// thread.
class AppPreferences : public QObject {
    Q_OBJECT

public:
    // Inclusive at both ends; the Settings window's number fields keep to them.
    struct Range {
        int lowest;
        int highest;
        bool contains(qint64 value) const { return value >= lowest && value <= highest; }
    };

    static constexpr int defaultTypingSpeed = 40; // words per minute
    static constexpr Range typingSpeedRange {5, 200};
    static constexpr int defaultInsertionDelay = 200; // milliseconds
    static constexpr Range insertionDelayRange {50, 2000};
    static constexpr int defaultAutosaveDelay = 500; // milliseconds
    static constexpr Range autosaveDelayRange {100, 5000};

    // Stored values out of range give the default, in memory only: the
    // stored value stays until the preference is next assigned. Hiding the
    // taskbar entry turns the tray icon on, here as at every assignment.
    explicit AppPreferences(std::shared_ptr<SettingsStore> defaults, QObject* parent = nullptr);

    const std::shared_ptr<SettingsStore>& defaults() const { return m_defaults; }

    // Called after every assignment of showsDockIcon with its new value; the
    // application installs it to apply the taskbar policy again.
    std::function<void(bool shows)> dockIconVisibilityChanged;

    bool showsDockIcon() const { return m_showsDockIcon; }
    bool showsMainWindowAtLaunch() const { return m_showsMainWindowAtLaunch; }
    bool showsMenuBarIcon() const { return m_showsMenuBarIcon; }
    int typingSpeed() const { return m_typingSpeed; }
    // The espanso program chosen in Settings; empty means search for it.
    const QString& binaryPath() const { return m_binaryPath; }
    RenameFilePolicy renameFilePolicy() const { return m_renameFilePolicy; }
    int insertionDelay() const { return m_insertionDelay; }
    int autosaveDelay() const { return m_autosaveDelay; }

    // Values are stored as given: the ranges apply only when reading.
    void setShowsDockIcon(bool shows);
    void setShowsMainWindowAtLaunch(bool shows);
    void setShowsMenuBarIcon(bool shows);
    void setTypingSpeed(int wordsPerMinute);
    void setBinaryPath(const QString& path);
    void setRenameFilePolicy(RenameFilePolicy policy);
    void setInsertionDelay(int milliseconds);
    void setAutosaveDelay(int milliseconds);

    // The chosen program as an absolute path: binaryPath trimmed of spaces
    // and tabs, with a leading "~" standing for the home folder; none when
    // blank. Whether the file can run is the locator's question.
    std::optional<QString> binaryURL() const;

Q_SIGNALS:
    void showsDockIconChanged();
    void showsMainWindowAtLaunchChanged();
    void showsMenuBarIconChanged();
    void typingSpeedChanged();
    void binaryPathChanged();
    void renameFilePolicyChanged();
    void insertionDelayChanged();
    void autosaveDelayChanged();

private:
    std::shared_ptr<SettingsStore> m_defaults;
    bool m_showsDockIcon = true;
    bool m_showsMainWindowAtLaunch = true;
    bool m_showsMenuBarIcon = true;
    int m_typingSpeed = defaultTypingSpeed;
    QString m_binaryPath;
    RenameFilePolicy m_renameFilePolicy = RenameFilePolicy::ask;
    int m_insertionDelay = defaultInsertionDelay;
    int m_autosaveDelay = defaultAutosaveDelay;
};

} // namespace tavrin
