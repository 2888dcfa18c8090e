/*
 * Lists the packages of a catalog as cards, narrowed by a search text, a tag and a featured
 * switch, and shows a notice in place of the list while there is no catalog. The setters store a
 * filter and rerun refreshList(), or refresh() where the tag chips change as well; signals from
 * the package center lead to the same refresh methods. refreshList() fetches the matching packages
 * and fillVisibleRows() makes cards for them in batches as the user scrolls. m_packages, m_cards
 * and the row layout share one order, with m_madeRows telling how many cards are in use.
 */
#include "TavrinUI/Views/Packages/HubBrowser.h"

#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Packages/HubPackageRow.h"
#include "TavrinUI/Views/Packages/TagChip.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Cards are made this many at a time, as the list scrolls towards its end.
constexpr qsizetype rowBatch = 25;
// The distance in pixels, ahead of the scroll position, at which the next batch is made, so that
// cards are there before the user reaches them.
constexpr int rowReserve = 600;

using ViewStyle::plainLabel;

} // namespace

HubBrowser::TagSplit HubBrowser::splitTags(const QList<HubIndex::TagCount>& tags)
{
    // mid() past the end gives an empty list, so a catalog with few tags has nothing under More.
    // Were the limit 3, five tags would split into 3 and 2.
    return {tags.mid(0, shownTagLimit), tags.mid(shownTagLimit)};
}

QString HubBrowser::catalogStatus(bool isRefreshing, const std::optional<QDateTime>& date, const QLocale& locale)
{
    // A running fetch hides the date of the copy at hand, and a missing date means that there is
    // no copy.
    if (isRefreshing)
        return QStringLiteral("Fetching the catalog…");
    if (!date)
        return QStringLiteral("Catalog: none yet");
    const QDateTime local = date->toLocalTime();
    return QStringLiteral("Catalog: copy from ") + locale.toString(local.date(), QLocale::ShortFormat) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat)
        + QStringLiteral(" \u00B7 refreshes after 24 hours or with the Refresh button");
}

// Members are initialised in the order of their declaration, so m_tagBar and m_rows have to be
// declared before the widgets that take them as parent. m_rows starts without a parent and passes
// to the scroll area in setWidget().
HubBrowser::HubBrowser(AppModel& model, Workspace& workspace, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_catalog(model.packageCenter().index())
    , m_tagBar(new QWidget(this))
    , m_chipLayout(new QHBoxLayout)
    , m_more(new QToolButton(m_tagBar))
    , m_featuredSwitch(new QCheckBox(QStringLiteral("Featured only"), m_tagBar))
    , m_tagDivider(ViewStyle::divider(Qt::Horizontal, this))
    , m_scroll(new QScrollArea(this))
    , m_rows(new QWidget)
    , m_rowLayout(new QVBoxLayout(m_rows))
    , m_noMatch(plainLabel(QStringLiteral("No package matches."), ViewStyle::font(13), m_rows))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout(m_tagBar);
    bar->setContentsMargins(16, 9, 16, 9);
    bar->setSpacing(8);
    QLabel* tags = plainLabel(QStringLiteral("Tags"), ViewStyle::font(11, QFont::DemiBold), m_tagBar);
    ViewStyle::makeSecondary(*tags);
    bar->addWidget(tags);
    m_chipLayout->setSpacing(8);
    bar->addLayout(m_chipLayout);
    m_more->setText(QStringLiteral("More…"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setAutoRaise(true);
    m_more->setMenu(new QMenu(m_more));
    bar->addWidget(m_more);
    bar->addStretch(1);
    bar->addWidget(m_featuredSwitch);
    // A click arrives through toggled; setFeaturedOnly() also sets the switch itself, for calls
    // from code.
    connect(m_featuredSwitch, &QCheckBox::toggled, this, &HubBrowser::setFeaturedOnly);
    layout->addWidget(m_tagBar);
    layout->addWidget(m_tagDivider);

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always there, the cards keep their width whether the list is long or short.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rowLayout->setContentsMargins(16, 16, 16, 16);
    m_rowLayout->setSpacing(8);
    ViewStyle::makeSecondary(*m_noMatch);
    m_noMatch->setContentsMargins(0, 60, 0, 0);
    m_noMatch->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // These two stay at the end of the layout, as cards are inserted in front of them. The stretch
    // keeps a short list at the top.
    m_rowLayout->addWidget(m_noMatch);
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_rows);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &HubBrowser::fillVisibleRows);
    // New cards change the range once they are laid out. If they do not fill the view and its
    // reserve, this brings the next batch without any scrolling.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &HubBrowser::fillVisibleRows);
    layout->addWidget(m_scroll, 1);

    // Shares the place of the scroll area, and refresh() shows one or the other.
    m_notice = buildNotice();
    layout->addWidget(m_notice, 1);
    layout->addWidget(ViewStyle::divider(Qt::Horizontal, this));
    layout->addWidget(buildStatusBar());

    const PackageCenter& center = model.packageCenter();
    connect(&center, &PackageCenter::indexChanged, this, [this] {
        // The search object is built from the index, so a new index needs a new one before
        // refresh() reads its tags. m_listed is passed to its packages() and is cleared along with
        // the catalog it was used with.
        m_catalog = HubSearch(m_model.packageCenter().index());
        m_listed.reset();
        refresh();
    });
    connect(&center, &PackageCenter::featuredChanged, this, &HubBrowser::refresh);
    connect(&center, &PackageCenter::isRefreshingChanged, this, &HubBrowser::refreshNotice);
    connect(&center, &PackageCenter::isRefreshingChanged, this, &HubBrowser::refreshStatus);
    connect(&center, &PackageCenter::catalogDateChanged, this, &HubBrowser::refreshStatus);
    connect(&center, &PackageCenter::catalogErrorChanged, this, &HubBrowser::refreshNotice);
    connect(&center, &PackageCenter::catalogErrorChanged, this, &HubBrowser::refreshStatus);
    refresh();
}

QWidget* HubBrowser::buildNotice()
{
    auto* notice = new QWidget(this);
    auto* layout = new QVBoxLayout(notice);
    layout->addStretch(1);
    m_noticeStates = new QStackedWidget(notice);
    layout->addWidget(m_noticeStates);
    layout->addStretch(1);

    auto* fetching = new QWidget(m_noticeStates);
    auto* fetchingLayout = new QVBoxLayout(fetching);
    fetchingLayout->setSpacing(12);
    fetchingLayout->addWidget(new BusyIndicator(fetching), 0, Qt::AlignHCenter);
    QLabel* fetchingText = plainLabel(QStringLiteral("Fetching the catalog…"), ViewStyle::font(13), fetching);
    ViewStyle::makeSecondary(*fetchingText);
    fetchingLayout->addWidget(fetchingText, 0, Qt::AlignHCenter);
    // The order of the pages matters: refreshNotice() picks this one as 0 and the unavailable one
    // as 1.
    m_noticeStates->addWidget(fetching);

    auto* unavailable = new QWidget(m_noticeStates);
    auto* unavailableLayout = new QVBoxLayout(unavailable);
    unavailableLayout->setSpacing(12);
    auto* icon = new QLabel(unavailable);
    icon->setPixmap(tintedSymbol(QStringLiteral("wifi.slash"), ViewStyle::secondary(palette()), 30, devicePixelRatioF()));
    unavailableLayout->addWidget(icon, 0, Qt::AlignHCenter);
    m_noticeTitle = plainLabel(QStringLiteral("The Hub\u2019s catalog isn\u2019t available"), ViewStyle::font(15, QFont::DemiBold), unavailable);
    unavailableLayout->addWidget(m_noticeTitle, 0, Qt::AlignHCenter);
    m_noticeText = plainLabel({}, ViewStyle::font(13), unavailable);
    m_noticeText->setWordWrap(true);
    m_noticeText->setAlignment(Qt::AlignHCenter);
    m_noticeText->setMaximumWidth(420);
    ViewStyle::makeSecondary(*m_noticeText);
    // Between stretches rather than aligned, so that it wraps at the width it gets.
    auto* text = new QHBoxLayout;
    // The text gets 100 of 102 parts of the width until it reaches its maximum of 420; what is
    // left over goes to the two sides and centres it.
    text->addStretch(1);
    text->addWidget(m_noticeText, 100);
    text->addStretch(1);
    unavailableLayout->addLayout(text);
    auto* buttons = new QHBoxLayout;
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"), unavailable);
    m_site = new QPushButton(QStringLiteral("Open ") + HubIndex::siteURL().host(), unavailable);
    buttons->addStretch(1);
    buttons->addWidget(m_tryAgain);
    buttons->addWidget(m_site);
    buttons->addStretch(1);
    unavailableLayout->addLayout(buttons);
    m_noticeStates->addWidget(unavailable);

    connect(m_tryAgain, &QPushButton::clicked, this, [this] { m_model.refreshCatalog(true); });
    connect(m_site, &QPushButton::clicked, this, [this] { m_workspace.openWebAddress(HubIndex::siteURL()); });
    return notice;
}

QWidget* HubBrowser::buildStatusBar()
{
    auto* status = new QWidget(this);
    auto* layout = new QHBoxLayout(status);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(6);
    m_statusSpinner = new BusyIndicator(status);
    m_statusSpinner->setFixedSize(12, 12);
    layout->addWidget(m_statusSpinner);
    m_status = plainLabel({}, ViewStyle::font(11), status);
    ViewStyle::makeSecondary(*m_status);
    layout->addWidget(m_status);
    layout->addStretch(1);
    m_errorIcon = new QLabel(status);
    layout->addWidget(m_errorIcon);
    m_error = new ElidedLabel(status);
    m_error->setFont(ViewStyle::font(11));
    QPalette orange = m_error->palette();
    // The colour is put in the label's own palette, so the rest of the bar keeps its text colour.
    orange.setColor(QPalette::WindowText, ViewStyle::orange(orange));
    m_error->setPalette(orange);
    m_errorIcon->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), ViewStyle::orange(orange), 11, devicePixelRatioF()));
    layout->addWidget(m_error, 1);
    return status;
}

void HubBrowser::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    // The chips and the notice do not depend on the search, so the list alone is redone.
    refreshList();
}

void HubBrowser::setTag(const std::optional<QString>& tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    // The chips show which tag is selected, so they are rebuilt with the list. The signal comes
    // last, when the getters and widgets already agree on the new tag.
    refresh();
    Q_EMIT tagChanged();
}

void HubBrowser::setFeaturedOnly(bool featuredOnly)
{
    if (featuredOnly == m_featuredOnly)
        return;
    // Stored before the switch is set: setChecked() emits toggled, which calls this method again,
    // and the test above then ends that second call. Without this order the list would be
    // refreshed twice and the signal sent twice.
    m_featuredOnly = featuredOnly;
    m_featuredSwitch->setChecked(featuredOnly);
    refreshList();
    Q_EMIT featuredOnlyChanged();
}

QList<HubPackageRow*> HubBrowser::rows() const
{
    // Cards past m_madeRows are hidden spares that still hold a package of an earlier list.
    return m_cards.mid(0, m_madeRows);
}

QList<TagChip*> HubBrowser::tagChips() const
{
    QList<TagChip*> chips;
    // The cast relies on the chip layout holding nothing but the chips that rebuildTagBar() adds.
    for (int i = 0; i < m_chipLayout->count(); ++i)
        chips.append(static_cast<TagChip*>(m_chipLayout->itemAt(i)->widget()));
    return chips;
}

void HubBrowser::refresh()
{
    // An index without entries counts as no catalog. Either the tag bar and the list are shown or
    // the notice is, never both.
    const bool hasCatalog = !m_model.packageCenter().index().entries.isEmpty();
    m_tagBar->setVisible(hasCatalog);
    m_tagDivider->setVisible(hasCatalog);
    m_scroll->setVisible(hasCatalog);
    m_notice->setVisible(!hasCatalog);
    rebuildTagBar();
    refreshList();
    refreshNotice();
    refreshStatus();
}

void HubBrowser::rebuildTagBar()
{
    // The keyboard stays on the chip it was on.
    std::optional<QString> focused;
    for (const TagChip* chip : tagChips()) {
        if (chip->hasFocus())
            focused = chip->title();
    }
    // A chip's own click can lead here: it goes once its click is over.
    while (QLayoutItem* item = m_chipLayout->takeAt(0)) {
        // Hidden at once, since deleteLater() leaves the chip alive until control returns to the
        // event loop. takeAt() hands over the layout item, which is deleted separately from its
        // widget.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    const QList<HubIndex::TagCount>& tags = m_catalog.tagCounts();
    const TagSplit split = splitTags(tags);
    auto addChip = [this](const QString& title, std::optional<qsizetype> count, bool isOn, std::function<void()> action) {
        auto* chip = new TagChip(title, count, isOn, m_tagBar);
        connect(chip, &TagChip::clicked, this, std::move(action));
        m_chipLayout->addWidget(chip);
        chip->show();
    };
    addChip(QStringLiteral("All"), std::nullopt, !m_tag, [this] { setTag(std::nullopt); });
    bool selectedIsShown = false;
    for (const HubIndex::TagCount& shown : split.shown) {
        // Without a selected tag this comparison is false for each chip, and "All" is the one that
        // is on.
        const bool isOn = m_tag == shown.tag;
        selectedIsShown = selectedIsShown || isOn;
        // The tag is copied into the action, as the split it comes from ends with this method.
        addChip(shown.tag, shown.count, isOn, [this, tag = shown.tag] { setTag(tag); });
    }
    // A tag chosen from the More menu has no chip among the shown ones, so it gets an extra one at
    // the end and the active filter stays visible. Its count is looked up in the full list and
    // stays empty if the catalog no longer has the tag. A click does nothing, as the tag is
    // already selected.
    if (m_tag && !selectedIsShown) {
        std::optional<qsizetype> count;
        for (const HubIndex::TagCount& entry : tags) {
            if (entry.tag == *m_tag)
                count = entry.count;
        }
        addChip(*m_tag, count, true, [] {});
    }

    for (TagChip* chip : tagChips()) {
        // If no chip had the focus, focused is empty and equals no title, so the focus is left
        // where it is.
        if (chip->title() == focused)
            chip->setFocus(Qt::OtherFocusReason);
    }

    QMenu* menu = m_more->menu();
    menu->clear();
    for (const HubIndex::TagCount& entry : split.more) {
        // Chosen after the menu has closed, as choosing it rebuilds the menu;
        // an "&" of the catalog's is shown, not made a shortcut.
        const QString title = QString(entry.tag).replace(u'&', QStringLiteral("&&"));
        menu->addAction(title + QStringLiteral("  ") + QString::number(entry.count), this, [this, tag = entry.tag] {
            QTimer::singleShot(0, this, [this, tag] { setTag(tag); });
        });
    }
    m_more->setVisible(!split.more.isEmpty());
}

void HubBrowser::refreshList()
{
    const PackageCenter& center = m_model.packageCenter();
    // Replaced before the cards are filled again, because a card's click looks its package up in
    // m_packages.
    m_packages = m_catalog.packages(m_search, m_tag, m_featuredOnly, center.featured(), m_listed);
    // At 0, fillVisibleRows() makes the first batch wherever the old list was scrolled to.
    m_madeRows = 0;
    m_noMatch->setVisible(m_packages.isEmpty());
    fillVisibleRows();
    // Up to a batch of cards wait for the next search; more than that were
    // scrolled to, and go.
    while (m_cards.size() > std::max(m_madeRows, rowBatch))
        delete m_cards.takeLast();
    for (qsizetype i = m_madeRows; i < m_cards.size(); ++i)
        m_cards[i]->hide();
    // A new list starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void HubBrowser::fillVisibleRows()
{
    const QScrollBar& scroll = *m_scroll->verticalScrollBar();
    // With a page of 500 and a maximum of 2500, nothing is made at 1000, as 1000 + 500 + 600 is
    // below 2500; from 1400 on the next batch follows. The first batch skips this test, since the
    // bar still describes the earlier list.
    if (m_madeRows > 0 && scroll.value() + scroll.pageStep() + rowReserve < scroll.maximum())
        return;
    // With 40 packages the batches end at 25 and 40; a further call finds end equal to m_madeRows
    // and makes nothing. An empty list makes no cards at all.
    const qsizetype end = std::min(m_packages.size(), m_madeRows + rowBatch);
    for (; m_madeRows < end; ++m_madeRows) {
        const HubPackage& package = m_packages[m_madeRows];
        // A card left from an earlier list is given the new package. Its click handler stays
        // right, as it remembers a place and not a package: card 3 opens whatever m_packages[3] is
        // at the time of the click.
        if (m_madeRows < m_cards.size()) {
            m_cards[m_madeRows]->setPackage(package);
            m_cards[m_madeRows]->show();
            continue;
        }
        // Each card shows the package at its place in the list.
        auto* row = new HubPackageRow(m_model, package,
                                      [this, place = m_madeRows] { Q_EMIT openRequested(m_packages[place]); }, m_rows);
        // Before the no-match text and the closing stretch.
        m_rowLayout->insertWidget(static_cast<int>(m_madeRows), row);
        // A card is made only when m_madeRows equals the number of cards, so the place in the
        // layout and the place in m_cards are the same.
        m_cards.append(row);
    }
}

void HubBrowser::refreshNotice()
{
    const PackageCenter& center = m_model.packageCenter();
    m_noticeStates->setCurrentIndex(center.isRefreshing() ? 0 : 1);
    // Kept up to date even while the notice is hidden or shows the fetching page, so it is right
    // when it appears.
    m_noticeText->setText(center.catalogError().value_or(QStringLiteral("It has not been fetched yet.")));
}

void HubBrowser::refreshStatus()
{
    const PackageCenter& center = m_model.packageCenter();
    m_statusSpinner->setVisible(center.isRefreshing());
    m_status->setText(catalogStatus(center.isRefreshing(), center.catalogDate(), locale()));
    // Without a catalog the notice already gives the error in full, so the status bar repeats it
    // only beside a list from an earlier copy.
    const bool showsError = center.catalogError() && !center.index().entries.isEmpty();
    m_errorIcon->setVisible(showsError);
    m_error->setVisible(showsError);
    m_error->setText(center.catalogError().value_or(QString()));
}

} // namespace tavrin
