#pragma once

#include "SnippetModel/HubSearch.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tavrin {

class AppModel;
class ElidedLabel;
class HubPackageRow;
class TagChip;
class Workspace;

// The Browse Hub tab: a bar of tag filters with the "Featured only" switch,
// the Hub packages that match the search, the tag and the switch, a notice
// in the middle while there is no catalog, and a status bar that says how
// old the catalog copy is and whether the last fetch failed. The search,
// the tag and the switch belong to the window that shows the browser; it
// sets them, and hears when the browser changes the tag or the switch.
// Cards are made only as they scroll into view, and kept when the list
// changes: a keystroke gives the cards in place their new packages.
class HubBrowser : public QWidget {
    Q_OBJECT

public:
    // At most this many tag chips besides "All" and a selected tag's own.
    static constexpr qsizetype shownTagLimit = 4;
    struct TagSplit {
        QList<HubIndex::TagCount> shown;
        QList<HubIndex::TagCount> more; // the entries of "More…"
    };
    static TagSplit splitTags(const QList<HubIndex::TagCount>& tags);
    // "Fetching the catalog…", "Catalog: none yet", or the copy's date and
    // when it refreshes.
    static QString catalogStatus(bool isRefreshing, const std::optional<QDateTime>& date, const QLocale& locale);

    HubBrowser(AppModel& model, Workspace& workspace, QWidget* parent = nullptr);

    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    const std::optional<QString>& tag() const { return m_tag; }
    void setTag(const std::optional<QString>& tag);
    bool featuredOnly() const { return m_featuredOnly; }
    void setFeaturedOnly(bool featuredOnly);

    // The packages listed now, in order.
    const QList<HubPackage>& packages() const { return m_packages; }
    // The cards showing packages, in list order.
    QList<HubPackageRow*> rows() const;
    QList<TagChip*> tagChips() const;
    QToolButton* moreButton() const { return m_more; }
    QCheckBox* featuredSwitch() const { return m_featuredSwitch; }
    QScrollArea* list() const { return m_scroll; }
    QLabel* noMatchLabel() const { return m_noMatch; }
    QWidget* tagBar() const { return m_tagBar; }
    // The notice while there is no catalog, and its parts.
    QWidget* notice() const { return m_notice; }
    QLabel* noticeTitle() const { return m_noticeTitle; }
    QLabel* noticeText() const { return m_noticeText; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    QPushButton* siteButton() const { return m_site; }
    QLabel* statusLabel() const { return m_status; }
    ElidedLabel* errorLabel() const { return m_error; }

Q_SIGNALS:
    void tagChanged();
    void featuredOnlyChanged();
    // A card was clicked.
    void openRequested(const HubPackage& package);

private:
    void refresh();
    void rebuildTagBar();
    void refreshList();
    void refreshNotice();
    void refreshStatus();
    // Makes cards until they fill the visible part of the list and a little more.
    void fillVisibleRows();
    QWidget* buildNotice();
    QWidget* buildStatusBar();

    AppModel& m_model;
    Workspace& m_workspace;
    QString m_search;
    std::optional<QString> m_tag;
    bool m_featuredOnly = false;
    // The catalog made ready for searching, made again when the catalog changes.
    HubSearch m_catalog;
    // What the last search of the catalog listed.
    std::optional<HubSearch::Matches> m_listed;
    QList<HubPackage> m_packages;
    // The cards in list order; the first m_madeRows show packages, the
    // rest wait hidden for a longer list.
    QList<HubPackageRow*> m_cards;
    qsizetype m_madeRows = 0;

    QWidget* m_tagBar;
    QHBoxLayout* m_chipLayout;
    QToolButton* m_more;
    QCheckBox* m_featuredSwitch;
    QWidget* m_tagDivider;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowLayout;
    QLabel* m_noMatch;
    QWidget* m_notice;
    QStackedWidget* m_noticeStates;
    QLabel* m_noticeTitle;
    QLabel* m_noticeText;
    QPushButton* m_tryAgain;
    QPushButton* m_site;
    QWidget* m_statusSpinner;
    QLabel* m_status;
    QLabel* m_errorIcon;
    ElidedLabel* m_error;
};

} // namespace tavrin
