/*
 * Connects the global shortcuts to the commands of Quick Search and Quick Define and sets the
 * application model going. Construction only declares the shortcut names; start attaches the
 * actions, begins the engine watch and schedules the load.
 */
#include "TavrinUI/Views/Shell/Companion.h"

#include "Platform/GlobalShortcuts.h"
#include "Platform/X11InsertionDevice.h"

#include <QPointer>
#include <QTimer>

namespace tavrin {

// Warnings are the lowest level shown by default, so the information messages below appear only
// once the category is enabled.
Q_LOGGING_CATEGORY(companionLog, "tavrin.companion", QtWarningMsg)

Companion::Companion(std::unique_ptr<AppModel> model, GlobalShortcuts& shortcuts,
                     std::shared_ptr<InsertionDevice> device, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
    , m_shortcuts(shortcuts)
    , m_device(device ? std::move(device) : std::make_shared<X11InsertionDevice>())
    , m_quickSearch(std::make_unique<QuickSearchModel>(*m_model, m_device))
    , m_quickSearchPanel(std::make_unique<QuickSearchPanelController>(*m_quickSearch))
{
    m_shortcuts.declare(quickSearchShortcut, quickSearchDefault);
    m_shortcuts.declare(defineFromClipboardShortcut);
    m_shortcuts.declare(defineFromSelectionShortcut);
}

Companion::~Companion() = default;

void Companion::start()
{
    if (m_hasStarted)
        return;
    // Set before the work, so a call made during it returns at once.
    m_hasStarted = true;

    // The shortcut service outlives this object, so each action checks a guarded pointer before it
    // calls.
    const QPointer<Companion> self(this);
    const std::pair<QString, void (Companion::*)()> actions[] = {
        {quickSearchShortcut, &Companion::toggleQuickSearch},
        {defineFromClipboardShortcut, &Companion::newItemFromClipboard},
        {defineFromSelectionShortcut, &Companion::captureSelection},
    };
    for (const auto& [name, action] : actions) {
        const auto held = m_shortcuts.setAction(name, [self, action] {
            if (self)
                (self.data()->*action)();
        });
        // A refused shortcut is only logged, and the loop goes on to the others.
        if (!held)
            qCInfo(companionLog) << "The shortcut" << name << "is not held:" << held.error().message();
    }

    m_model->startEngineWatch(engineWatchInterval);
    // Runs once the event loop is reached. Whether the model has loaded is asked then and not now,
    // and the timer is dropped if the companion goes first.
    QTimer::singleShot(0, this, [this] {
        if (!m_model->hasLoaded())
            m_model->load();
    });
}

void Companion::toggleQuickSearch()
{
    qCInfo(companionLog) << "Quick Search toggled";
    m_quickSearchPanel->toggle();
}

void Companion::showQuickSearch()
{
    qCInfo(companionLog) << "Quick Search shown";
    m_quickSearchPanel->show(false);
}

void Companion::newItemFromClipboard()
{
    qCInfo(companionLog) << "New item from the clipboard asked for";
    m_model->newItemFromClipboard();
}

void Companion::captureSelection()
{
    qCInfo(companionLog) << "New item from the selection asked for";
    // The selection is read as it stands: no copy is pressed, so there are
    // no keys to wait for.
    m_model->newItemFromSelection(*m_device);
}

} // namespace tavrin
