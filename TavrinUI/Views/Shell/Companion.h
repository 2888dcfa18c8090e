#pragma once

#include "Platform/InsertionDevice.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPanelController.h"

#include <QKeyCombination>
#include <QLoggingCategory>
#include <QObject>
#include <memory>

namespace tavrin {

class GlobalShortcuts;

Q_DECLARE_LOGGING_CATEGORY(companionLog)

// What makes Tavrin useful while none of its windows is in front: it owns
// the one application model, holds the three global shortcuts (Quick
// Search, a new item from the clipboard or from the selected text), keeps
// the engine status watched and loads the model at start. The tray icon and
// its menu are built on it. Built once at start-up, kept for the process.
//
// It also builds the one insertion device, the one Quick Search model on
// it, which Quick Search and Quick Define share, and the controller of the
// Quick Search panel. The category "tavrin.companion" (off by default)
// tells when the commands are asked for.
class Companion : public QObject {
    Q_OBJECT

public:
    // Declares the three shortcut names with the service, which must
    // outlive the companion. Without a device, the desktop's own (X11).
    Companion(std::unique_ptr<AppModel> model, GlobalShortcuts& shortcuts,
              std::shared_ptr<InsertionDevice> device = nullptr, QObject* parent = nullptr);
    ~Companion() override;

    AppModel& model() const { return *m_model; }
    InsertionDevice& device() const { return *m_device; }
    QuickSearchModel& quickSearch() const { return *m_quickSearch; }
    QuickSearchPanelController& quickSearchPanel() const { return *m_quickSearchPanel; }
    GlobalShortcuts& shortcuts() const { return m_shortcuts; }

    // The first call holds the shortcuts (one the desktop refuses is
    // reported by the service, and the menu serves all the same), starts the
    // status watch every 3 seconds and loads the model soon after unless it
    // has loaded by then. Later calls do nothing.
    void start();
    bool hasStarted() const { return m_hasStarted; }

    // The Quick Search shortcut: hides the panel while it is on screen,
    // else shows it.
    void toggleQuickSearch();
    // The menu's "Quick Search…": shows the panel with a fresh query.
    void showQuickSearch();
    // The clipboard shortcut and menu item: Quick Define on its text.
    void newItemFromClipboard();
    // The selection shortcut and menu item: Quick Define on the selected text.
    void captureSelection();

    static inline const QString quickSearchShortcut = QStringLiteral("quickSearch");
    static inline const QString defineFromClipboardShortcut = QStringLiteral("defineFromClipboard");
    static inline const QString defineFromSelectionShortcut = QStringLiteral("defineFromSelection");
    // Control-Command-S on a Mac.
    static constexpr QKeyCombination quickSearchDefault {Qt::MetaModifier | Qt::ControlModifier, Qt::Key_S};
    static constexpr std::chrono::seconds engineWatchInterval {3};

private:
    std::unique_ptr<AppModel> m_model;
    GlobalShortcuts& m_shortcuts;
    std::shared_ptr<InsertionDevice> m_device;
    // Declared after the model it works on, so it goes first.
    std::unique_ptr<QuickSearchModel> m_quickSearch;
    std::unique_ptr<QuickSearchPanelController> m_quickSearchPanel;
    bool m_hasStarted = false;
};

} // namespace tavrin
