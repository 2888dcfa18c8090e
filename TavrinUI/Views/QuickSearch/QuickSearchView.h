#pragma once

#include "TavrinUI/Views/QuickSearch/QuickSearchBanner.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QHBoxLayout;

namespace tavrin {

class QuickSearchField;
class QuickSearchModel;
class QuickSearchRow;
class Tag;

// The card of the Quick Search panel: the search field with the count,
// the banner, the results (or why there are none) and the footer with what
// Return will do. It follows the Quick Search model and the engine status;
// the rows are made once and reused for every result.
class QuickSearchView : public QWidget {
    Q_OBJECT

public:
    explicit QuickSearchView(QuickSearchModel& search, QWidget* parent = nullptr);

    QuickSearchField& field() const { return *m_field; }
    // The result rows; those past the results are hidden.
    const QList<QuickSearchRow*>& rows() const { return m_rows; }
    QScrollArea& list() const { return *m_list; }
    QLabel& count() const { return *m_count; }
    QLabel& emptyState() const { return *m_emptyState; }
    QWidget& banner() const { return *m_banner; }
    QLabel& bannerText() const { return *m_bannerText; }
    QPushButton& startButton() const { return *m_startButton; }
    QLabel& footer() const { return *m_footer; }
    // The chip of what Return does; none without a selected row.
    Tag* hint() const { return m_hint; }

    static QString footerText();

Q_SIGNALS:
    // Escape in the field.
    void closeRequested();

private:
    QWidget* makeHeader();
    QWidget* makeBanner();
    QWidget* makeList();
    QWidget* makeFooter();
    void showResults();
    void showSelection();
    void showBanner();

    QuickSearchModel& m_search;
    QuickSearchField* m_field = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_banner = nullptr;
    QWidget* m_bannerDivider = nullptr;
    QLabel* m_bannerText = nullptr;
    QPushButton* m_startButton = nullptr;
    QScrollArea* m_list = nullptr;
    QList<QuickSearchRow*> m_rows;
    QLabel* m_emptyState = nullptr;
    QLabel* m_footer = nullptr;
    QHBoxLayout* m_footerLayout = nullptr;
    Tag* m_hint = nullptr;
    int m_shownSelection = -1;
};

} // namespace tavrin
