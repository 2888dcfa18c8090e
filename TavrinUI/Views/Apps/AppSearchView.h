#pragma once

#include "Platform/AppEntry.h"

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tavrin {

class AppDirectory;
class AppSearch;

// The popup of "Search…": a field, the applications whose name holds its
// text, each by its name and icon, and a word when there are none. Picking
// one (a click, or Return in the list) closes the popup, then hands the
// application on. Each popup searches anew.
class AppSearchView : public QFrame {
    Q_OBJECT

public:
    using Choose = std::function<void(const AppEntry& entry)>;

    AppSearchView(const AppDirectory& directory, Choose onChoose, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QListWidget* results() const { return m_results; }
    QLabel* message() const { return m_message; }
    AppSearch& search() const { return *m_search; }
    // Shows the popup under the widget, or over it where the screen has no
    // room below, and keeps it there as its results change its height.
    void showAt(QWidget& anchor);

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showResults();
    void choose(int row);
    void place();

    Choose m_choose;
    AppSearch* m_search;
    QLineEdit* m_field;
    QListWidget* m_results;
    QLabel* m_message;
    QPointer<QWidget> m_anchor;
};

} // namespace tavrin
