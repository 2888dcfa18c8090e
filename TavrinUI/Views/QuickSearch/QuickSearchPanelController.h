#pragma once

#include <QObject>
#include <memory>

namespace tavrin {

class QuickSearchModel;
class QuickSearchView;
class QuickSearchWindow;

// Shows and hides the one Quick Search panel for the Quick Search model.
// The panel is made on the first show and reused; it opens at the top of
// the screen that holds the pointer and takes the keyboard, and goes on
// Escape, once its item is chosen, or as soon as another window becomes
// active. An X11 window can't take keys without being activated, so a
// panel that goes away without another window taking over gives the focus
// back to the window that had it before.
class QuickSearchPanelController : public QObject {
    Q_OBJECT

public:
    // Installs the model's hooks, which do nothing once the controller is gone.
    explicit QuickSearchPanelController(QuickSearchModel& search, QObject* parent = nullptr);
    ~QuickSearchPanelController() override;

    QuickSearchModel& search() const { return m_search; }
    // None before the first show.
    QuickSearchWindow* panel() const { return m_panel.get(); }
    bool isVisible() const;

    // Makes the panel on first use; a fresh search unless the query is kept
    // (the model brings the panel back so after a failed insertion, its
    // sentence in the banner); places the panel and gives its field the
    // keyboard, all its text selected.
    void show(bool keepingQuery);
    // Escape and the shortcut: hides the panel, keeping its query, and
    // gives the focus back.
    void close();
    // The shortcut: hides a visible panel, else shows a fresh one.
    void toggle();
    // The field takes the keyboard, its text selected, while the panel is
    // on screen.
    void focusField();

private:
    void makePanel();
    void place();
    void giveFocusBack();

    QuickSearchModel& m_search;
    std::unique_ptr<QuickSearchWindow> m_panel;
};

} // namespace tavrin
