/*
 * Shows the installed packages as a list beside the details of one of them, or an empty state when
 * there are none. The model holds the packages; refresh() reads them anew for the list and the
 * details. displayedPackage() turns the wanted m_selection into a package that exists, and the
 * details, buttons and copying all go through it. m_selectedItems holds the chosen table rows by
 * item ID, so that they outlast a rebuilt table. While the view changes its own list or table,
 * m_isRefreshing keeps the selection handlers from taking that for the user's choice.
 */
#include "TavrinUI/Views/Packages/InstalledPackagesView.h"

#include "SnippetModel/RunsCommands.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Packages/PackageBadge.h"
#include "TavrinUI/Views/Packages/PackageIcon.h"
#include "TavrinUI/Views/Packages/PackageItemsPreview.h"
#include "TavrinUI/Views/Packages/UninstallConfirmation.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int listWidth = 250;
// Stands for a manifest value that is empty.
const QString noValue = QStringLiteral("\u2014");

using ViewStyle::plainLabel;

QLabel* secondaryLabel(const QString& text, const QFont& font, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, parent);
    ViewStyle::makeSecondary(*label);
    return label;
}

// A row of the package list: its name, its folder, and the Update badge or the lock.
QWidget* packageRow(const QString& name, bool hasUpdate, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    auto* icon = new QLabel(row);
    // The icon and the texts are fixed when the row is made; refreshList() makes new rows instead
    // of updating these.
    icon->setPixmap(symbolIcon(QStringLiteral("shippingbox")).pixmap(16, 16));
    layout->addWidget(icon);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(plainLabel(name, ViewStyle::font(13, QFont::Medium), row));
    QLabel* folder = secondaryLabel(QStringLiteral("match/packages/") + name, ViewStyle::font(11), row);
    lines->addWidget(folder);
    layout->addLayout(lines, 1);
    // The badge takes the lock's place, so a row shows one of the two.
    if (hasUpdate) {
        layout->addWidget(new PackageBadge(QStringLiteral("Update"), PackageBadge::Colour::orange, row));
    } else {
        auto* lock = new QLabel(row);
        // Drawn at the row's device pixel ratio, so that the small symbol stays sharp on a dense
        // screen.
        lock->setPixmap(tintedSymbol(QStringLiteral("lock"), ViewStyle::secondary(row->palette()), 10,
                                     row->devicePixelRatioF()));
        lock->setAccessibleName(QStringLiteral("Read-only"));
        lock->setToolTip(QStringLiteral("Read-only"));
        layout->addWidget(lock);
    }
    return row;
}

// A rounded frame with a thin border, for the manifest box and the items table.
QFrame* roundedBox(QWidget* parent)
{
    auto* box = new QFrame(parent);
    // The style sheet selects by this name. A bare border rule would also reach the widgets
    // inside, and the labels of the manifest box would get frames of their own.
    box->setObjectName(QStringLiteral("roundedBox"));
    box->setStyleSheet(QStringLiteral("#roundedBox { border: 1px solid palette(mid); border-radius: 7px;"
                                      " background: palette(base); }"));
    return box;
}

} // namespace

InstalledPackagesView::InstalledPackagesView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildListColumn());
    layout->addWidget(ViewStyle::divider(Qt::Vertical, this));
    m_states = new QStackedWidget(this);
    // The order of the pages counts: refreshDetail() picks the empty state as index 0 and the
    // details as index 1.
    m_states->addWidget(buildEmptyState());
    auto* scroll = new QScrollArea(m_states);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the detail widget, which buildDetail() makes without a
    // parent.
    scroll->setWidget(buildDetail());
    m_states->addWidget(scroll);
    layout->addWidget(m_states, 1);

    connect(&m_model, &AppModel::setsChanged, this, &InstalledPackagesView::refresh);
    const PackageCenter& center = m_model.packageCenter();
    connect(&center, &PackageCenter::indexChanged, this, &InstalledPackagesView::refresh);
    // A start or end of an operation changes nothing in the list rows, so it refreshes the details
    // alone and the list keeps its widgets and scroll position.
    connect(&center, &PackageCenter::activityChanged, this, &InstalledPackagesView::refreshDetail);
    // Needs all the widgets built above, since it writes to the list, the header and the details
    // without checking for them.
    refresh();
}

QWidget* InstalledPackagesView::buildListColumn()
{
    auto* column = new QWidget(this);
    column->setFixedWidth(listWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_listHeader = secondaryLabel({}, ViewStyle::font(11, QFont::DemiBold), column);
    m_listHeader->setContentsMargins(14, 12, 14, 6);
    layout->addWidget(m_listHeader);

    m_list = new QListWidget(column);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setAccessibleName(QStringLiteral("Installed packages"));
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        // refreshList() clears the list and sets its current item, and both arrive here. Taken as
        // clicks, they would drop the chosen items, replace m_selection and start another refresh
        // from within the first.
        if (m_isRefreshing)
            return;
        // The chosen items belong to the package being left. They go before setSelection(), whose
        // refresh reads them to highlight rows and to word the caption.
        m_selectedItems.clear();
        // The item carries the package's ID, not its row, so the choice holds when packages are
        // added or removed.
        setSelection(current ? std::optional(current->data(Qt::UserRole).toString()) : std::nullopt);
    });
    layout->addWidget(m_list, 1);

    auto* footer = new QFrame(column);
    footer->setObjectName(QStringLiteral("listNote"));
    footer->setStyleSheet(QStringLiteral("#listNote { background: rgba(127, 127, 127, 20); border-radius: 7px; }"));
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(10, 10, 10, 10);
    QLabel* note = secondaryLabel(QStringLiteral("An Update badge appears here when the Hub catalog lists a newer "
                                                 "version. Browse Hub lists every package you can install."),
                                  ViewStyle::font(11), footer);
    note->setWordWrap(true);
    footerLayout->addWidget(note);
    auto* footerMargin = new QVBoxLayout;
    footerMargin->setContentsMargins(10, 10, 10, 10);
    footerMargin->addWidget(footer);
    layout->addLayout(footerMargin);
    return column;
}

QWidget* InstalledPackagesView::buildEmptyState()
{
    auto* empty = new QWidget(this);
    auto* layout = new QVBoxLayout(empty);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(new PackageIcon(52, empty), 0, Qt::AlignHCenter);
    layout->addWidget(plainLabel(QStringLiteral("No packages installed"), ViewStyle::font(15, QFont::DemiBold), empty), 0,
                      Qt::AlignHCenter);
    layout->addWidget(secondaryLabel(QStringLiteral("Packages are ready-made sets from the Espanso Hub or a git "
                                                    "repository."),
                                     ViewStyle::font(13), empty),
                      0, Qt::AlignHCenter);
    m_browseHub = new QPushButton(QStringLiteral("Browse Hub"), empty);
    connect(m_browseHub, &QPushButton::clicked, this, [this] { m_model.setPackagesTab(PackagesTab::hub); });
    layout->addWidget(m_browseHub, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return empty;
}

QWidget* InstalledPackagesView::buildDetail()
{
    auto* detail = new QWidget;
    auto* layout = new QVBoxLayout(detail);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = plainLabel({}, ViewStyle::font(20, QFont::DemiBold), detail);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titles->addWidget(m_title);
    titles->addWidget(secondaryLabel(QStringLiteral("Read-only. Updates overwrite it, so edits go in a copy."),
                                     ViewStyle::font(13), detail));
    header->addLayout(titles, 1);
    m_update = new QPushButton(QStringLiteral("Update"), detail);
    // The package is looked up at the click and not when the button is built, as the details are
    // built once and then show one package after another.
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (const std::optional<SnippetSet> package = displayedPackage())
            m_model.updatePackage(AppModel::packageName(package->id));
    });
    header->addWidget(m_update, 0, Qt::AlignTop);
    m_uninstall = new QPushButton(QStringLiteral("Uninstall…"), detail);
    connect(m_uninstall, &QPushButton::clicked, this, [this] {
        if (const std::optional<SnippetSet> package = displayedPackage())
            confirmUninstall(AppModel::packageName(package->id));
    });
    header->addWidget(m_uninstall, 0, Qt::AlignTop);
    layout->addLayout(header);

    // A fixed place in the layout for the activity, which refreshDetail() replaces when another
    // package is shown.
    m_activitySlot = new QWidget(detail);
    auto* slotLayout = new QVBoxLayout(m_activitySlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_activitySlot);

    auto* manifestRow = new QHBoxLayout;
    manifestRow->addWidget(secondaryLabel(QStringLiteral("Manifest"), ViewStyle::font(12, QFont::DemiBold), detail));
    manifestRow->addStretch(1);
    manifestRow->addWidget(new Tag(QStringLiteral("_manifest.yml"), Tag::Kind::yaml, detail));
    layout->addLayout(manifestRow);
    layout->addWidget(buildManifestBox());

    m_source = secondaryLabel({}, ViewStyle::font(11), detail);
    m_source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_source->setWordWrap(true);
    layout->addWidget(m_source);

    auto* itemsRow = new QHBoxLayout;
    itemsRow->addWidget(secondaryLabel(QStringLiteral("Items (read-only)"), ViewStyle::font(12, QFont::DemiBold), detail));
    itemsRow->addStretch(1);
    m_copy = new QToolButton(detail);
    m_copy->setText(QStringLiteral("Copy to My Sets…"));
    m_copy->setPopupMode(QToolButton::InstantPopup);
    m_copyMenu = new QMenu(m_copy);
    // Filled each time it opens, because the target sets and the chosen items can change between
    // two openings.
    connect(m_copyMenu, &QMenu::aboutToShow, this, &InstalledPackagesView::fillCopyMenu);
    m_copy->setMenu(m_copyMenu);
    itemsRow->addWidget(m_copy);
    layout->addLayout(itemsRow);

    // The columns here match the cells that refreshItems() appends: the trigger text first, then
    // the summary of the expansion.
    m_items = new QStandardItemModel(0, 2, this);
    m_items->setHorizontalHeaderLabels({QStringLiteral("Abbreviation"), QStringLiteral("Expansion")});
    m_table = new QTableView(detail);
    m_table->setModel(m_items);
    m_table->setMinimumHeight(120);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected, which readTableSelection() needs: selectedRows() lists a row only
    // when all its columns are selected.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setContextMenuPolicy(Qt::NoContextMenu);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setMinimumSectionSize(100);
    m_table->setColumnWidth(0, 170);
    m_table->setAccessibleName(QStringLiteral("Items"));
    // The selection model belongs to the item model set above; another setModel() would bring a
    // new one without this connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &InstalledPackagesView::readTableSelection);
    layout->addWidget(m_table, 1);

    m_caption = secondaryLabel({}, ViewStyle::font(11), detail);
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);
    // Shown or hidden by refreshCopyState(), according to the items that would be copied and not
    // to the whole package.
    auto* warning = new Note(runsCommandsWarningText, QStringLiteral("exclamationmark.triangle"), Tone::orange, detail);
    m_warning = warning;
    layout->addWidget(m_warning);
    layout->addWidget(ViewStyle::divider(Qt::Horizontal, detail));

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    footer->addWidget(new Tag(QStringLiteral("extra_excludes"), Tag::Kind::yaml, detail));
    footer->addWidget(secondaryLabel(QStringLiteral("A package is turned off per app in the Apps window."),
                                     ViewStyle::font(11), detail));
    footer->addStretch(1);
    m_openApps = new QPushButton(QStringLiteral("Open Apps"), detail);
    connect(m_openApps, &QPushButton::clicked, this, [this] {
        // openWindow may be unset; the button then does nothing.
        if (m_model.openWindow)
            m_model.openWindow(QStringLiteral("apps"));
    });
    footer->addWidget(m_openApps);
    layout->addLayout(footer);
    return detail;
}

// Appends the value labels to m_manifestValues in the order of the keys. refreshDetail() fills
// them by index, so a key added, removed or moved here needs the same change in its list of
// values.
QWidget* InstalledPackagesView::buildManifestBox()
{
    QFrame* box = roundedBox(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList keys {QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("version"),
                            QStringLiteral("author"), QStringLiteral("tags"), QStringLiteral("description")};
    for (const QString& key : keys) {
        // The list of values is still empty at the first key, so dividers come between rows only:
        // six keys give five dividers. This holds as long as the box is built once.
        if (!m_manifestValues.isEmpty())
            layout->addWidget(ViewStyle::divider(Qt::Horizontal, box));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(0);
        QLabel* keyLabel = secondaryLabel(key, ViewStyle::monospaced(12), box);
        keyLabel->setFixedWidth(110);
        row->addWidget(keyLabel, 0, Qt::AlignTop);
        QLabel* value = plainLabel({}, ViewStyle::font(13), box);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        row->addWidget(value, 1);
        layout->addLayout(row);
        m_manifestValues.append(value);
    }
    return box;
}

// An equal selection changes nothing and emits nothing, so an owner that hears selectionChanged()
// and sets the same value back starts no loop.
void InstalledPackagesView::setSelection(std::optional<QString> selection)
{
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    // The view is up to date before the signal goes out, so a listener that asks for
    // displayedPackage() or itemsToCopy() gets answers for the new selection.
    refresh();
    Q_EMIT selectionChanged();
}

// Falls back to the first package when nothing is selected or the selected one is gone, and gives
// nothing only when no package is installed. m_selection stays as it was, so a package that
// vanishes during a reload is displayed again once it is back.
std::optional<SnippetSet> InstalledPackagesView::displayedPackage() const
{
    const QList<SnippetSet> packages = m_model.installedPackages();
    for (const SnippetSet& package : packages) {
        if (package.id == m_selection)
            return package;
    }
    if (packages.isEmpty())
        return std::nullopt;
    return packages.first();
}

// A package without manifest information still gets the name taken from its ID; the values left
// empty show as a dash.
PackageInfo InstalledPackagesView::manifestOf(const SnippetSet& package)
{
    if (package.packageInfo)
        return *package.packageInfo;
    PackageInfo manifest;
    manifest.name = AppModel::packageName(package.id);
    return manifest;
}

// No chosen rows means the whole package. With items a, b and c, choosing c and then b gives b, c,
// in the package's order and not in the order of the clicks; choosing none gives all three.
QList<Snippet::ID> InstalledPackagesView::itemsToCopy() const
{
    QList<Snippet::ID> ids;
    if (const std::optional<SnippetSet> package = displayedPackage()) {
        for (const Snippet& item : package->snippets) {
            if (m_selectedItems.isEmpty() || m_selectedItems.contains(item.id))
                ids.append(item.id);
        }
    }
    return ids;
}

// Looks at the items that would be copied, so the warning goes away when the chosen rows leave out
// those that run commands.
bool InstalledPackagesView::runsCommands() const
{
    const std::optional<SnippetSet> package = displayedPackage();
    if (!package)
        return false;
    const QList<Snippet::ID> ids = itemsToCopy();
    // The tavrin:: is needed: inside the class the plain name finds this method, which hides the
    // function that tests one item.
    return std::any_of(package->snippets.cbegin(), package->snippets.cend(),
                       [&ids](const Snippet& item) { return ids.contains(item.id) && tavrin::runsCommands(item); });
}

bool InstalledPackagesView::canUpdate() const
{
    const std::optional<SnippetSet> package = displayedPackage();
    if (!package)
        return false;
    // A package from a git repository can be updated whatever the catalog says of it. For the
    // others the model's standing decides.
    if (package->packageInfo && package->packageInfo->source.kind == PackageInfo::Source::Kind::git)
        return true;
    return m_model.standing(AppModel::packageName(package->id)).kind == PackageStanding::Kind::updateAvailable;
}

void InstalledPackagesView::refresh()
{
    refreshList();
    refreshDetail();
}

// Makes all the rows anew, with the displayed package as the current one. When that is the
// fallback, the first row is highlighted although m_selection names something else or nothing.
void InstalledPackagesView::refreshList()
{
    const QList<SnippetSet> packages = m_model.installedPackages();
    m_listHeader->setText(QStringLiteral("Installed \u00B7 ") + QString::number(packages.size()));
    const std::optional<SnippetSet> shown = displayedPackage();
    m_isRefreshing = true;
    m_list->clear();
    for (const SnippetSet& package : packages) {
        const QString name = AppModel::packageName(package.id);
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, package.id);
        item->setData(Qt::AccessibleTextRole, name);
        QWidget* row = packageRow(name, m_model.hasUpdate(package), m_list);
        // The list doesn't measure a widget set on an item, so without this the row's height would
        // not fit its two lines.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        if (shown && shown->id == package.id)
            m_list->setCurrentItem(item);
    }
    // Lowered only after the last setCurrentItem(), which signals as a click does.
    m_isRefreshing = false;
}

void InstalledPackagesView::refreshDetail()
{
    const std::optional<SnippetSet> package = displayedPackage();
    m_states->setCurrentIndex(package ? 1 : 0);
    if (!package) {
        // Forgetting the ID makes the next package count as a new one, even if it is the same
        // package installed again, so it gets a fresh activity.
        m_shownID.reset();
        m_selectedItems.clear();
        return;
    }
    const QString name = AppModel::packageName(package->id);
    // Rows chosen in another package's table select nothing here.
    if (m_shownID != package->id) {
        // Runs only when the package changes. Refreshes of the same package keep the chosen rows
        // and the activity widget.
        m_shownID = package->id;
        m_selectedItems.clear();
        delete m_activity;
        m_activity = new PackageActivity(m_model, name, m_activitySlot);
        m_activitySlot->layout()->addWidget(m_activity);
    }
    // While an operation runs on this package both buttons are disabled, so no second one can be
    // started from here. Operations on other packages don't count.
    const bool isBusy = m_model.packageCenter().activity().contains(name);
    const bool updates = canUpdate();
    m_title->setText(name);
    m_update->setEnabled(!isBusy && updates);
    m_update->setToolTip(updates ? QStringLiteral("Runs espanso package update ") + name
                                 : QStringLiteral("The Hub catalog lists no newer version"));
    m_uninstall->setEnabled(!isBusy);

    const PackageInfo manifest = manifestOf(*package);
    // Same order as the keys in buildManifestBox(): name, title, version, author, tags,
    // description.
    const QStringList values {manifest.name, manifest.title, manifest.version, manifest.author,
                              manifest.tags.join(QStringLiteral(", ")), manifest.description};
    for (qsizetype i = 0; i < values.size(); ++i) {
        QLabel* value = m_manifestValues[i];
        value->setText(values[i].isEmpty() ? noValue : values[i]);
        // Starts from the title's palette and not from the label's own, which may still hold the
        // secondary colour of an empty value shown before.
        QPalette palette = m_title->palette();
        if (values[i].isEmpty())
            palette.setColor(QPalette::WindowText, ViewStyle::secondary(palette));
        value->setPalette(palette);
    }
    // Both are required: a git source without an address would leave "Installed from" with nothing
    // after it.
    const bool fromGit = manifest.source.kind == PackageInfo::Source::Kind::git
        && !manifest.source.repositoryAddress.isEmpty();
    m_source->setVisible(fromGit);
    m_source->setText(fromGit ? QStringLiteral("Installed from ") + manifest.source.repositoryAddress : QString());
    refreshItems(*package);
}

// Compares the item IDs with those in the table. The same IDs in the same order keep the rows,
// with their selection and scroll position; anything else, even a mere change of order, builds the
// rows again.
void InstalledPackagesView::refreshItems(const SnippetSet& package)
{
    QList<Snippet::ID> ids;
    for (const Snippet& item : package.snippets)
        ids.append(item.id);
    if (ids != m_rowIDs) {
        // Removing selected rows changes the table's selection. Without the flag
        // readTableSelection() would empty m_selectedItems before the loop below can restore the
        // rows from it.
        m_isRefreshing = true;
        m_rowIDs = ids;
        m_items->removeRows(0, m_items->rowCount());
        for (const Snippet& item : package.snippets) {
            auto* trigger = new QStandardItem(PackageItemsPreview::triggerText(item));
            trigger->setFont(ViewStyle::monospaced(12));
            m_items->appendRow({trigger, new QStandardItem(PackageItemsPreview::expansionSummary(item.expansion))});
        }
        for (int row = 0; row < m_rowIDs.size(); ++row) {
            // Chosen items are found again by ID, so they stay highlighted when rows are added
            // above them: an item that moved from row 2 to row 3 is selected in row 3.
            if (m_selectedItems.contains(m_rowIDs[row]))
                m_table->selectionModel()->select(m_items->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        m_isRefreshing = false;
    } else {
        // The same items may read differently now: a package that Espanso
        // was still writing was read between its steps.
        for (int row = 0; row < m_rowIDs.size(); ++row) {
            // The row is a valid index here, since equal ID lists mean that the package has as
            // many items as the table has rows.
            const Snippet& item = package.snippets[row];
            const QString texts[] = {PackageItemsPreview::triggerText(item),
                                     PackageItemsPreview::expansionSummary(item.expansion)};
            for (int column = 0; column < 2; ++column) {
                // Cells that already read right are left alone, which spares the table needless
                // change signals and repaints.
                if (QStandardItem* cell = m_items->item(row, column); cell->text() != texts[column])
                    cell->setText(texts[column]);
            }
        }
    }
    // Kept rows also keep their highlight, while m_selectedItems may have been emptied, as when
    // the last package went away and came back with the same items. The table must then show none,
    // because copying takes them all.
    if (m_selectedItems.isEmpty() && m_table->selectionModel()->hasSelection()) {
        m_isRefreshing = true;
        m_table->clearSelection();
        m_isRefreshing = false;
    }
    m_copy->setEnabled(!package.snippets.isEmpty());
    // Needed even when no row changed: an item with the same ID may now run commands, and the flag
    // above held back the update a selection change would bring.
    refreshCopyState();
}

void InstalledPackagesView::readTableSelection()
{
    if (m_isRefreshing)
        return;
    // Read anew from the table rather than adjusted by what changed. An empty result means that
    // all items are copied.
    m_selectedItems.clear();
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        // Skips a row the ID list doesn't cover, so that the table and m_rowIDs need not agree at
        // the moment of the signal.
        if (row.row() < m_rowIDs.size())
            m_selectedItems.append(m_rowIDs[row.row()]);
    }
    refreshCopyState();
}

void InstalledPackagesView::refreshCopyState()
{
    // The caption tells which of the two meanings itemsToCopy() has now, the whole package or the
    // chosen rows.
    m_caption->setText(m_selectedItems.isEmpty()
                           ? QStringLiteral("Copy to My Sets duplicates every item into an editable set; select items "
                                            "to copy only those. The package copy stays untouched.")
                           : QStringLiteral("Copy to My Sets duplicates the selected items into an editable set. The "
                                            "package copy stays untouched."));
    m_warning->setVisible(runsCommands());
}

void InstalledPackagesView::fillCopyMenu()
{
    // Deletes the actions of the last opening, which the menu owns; otherwise the sets would pile
    // up.
    m_copyMenu->clear();
    if (runsCommands()) {
        // A disabled action serves as a line of text at the top of the menu.
        m_copyMenu->addAction(QStringLiteral("Some of these items run commands or scripts."))->setEnabled(false);
        m_copyMenu->addSeparator();
    }
    // The sets are asked for at each opening, so one made since the last opening is offered too.
    const QList<SnippetSet> targets = m_model.copyTargets();
    for (const SnippetSet& target : targets) {
        // A set's "&" is shown, not made a shortcut.
        m_copyMenu->addAction(QString(target.name).replace(u'&', QStringLiteral("&&")), this,
                              [this, id = target.id] { m_model.copyItems(itemsToCopy(), id); });
    }
    // Without targets there is nothing to set apart, and "New Set…" stands alone or under the
    // warning.
    if (!targets.isEmpty())
        m_copyMenu->addSeparator();
    m_copyMenu->addAction(QStringLiteral("New Set…"), this, &InstalledPackagesView::askForSetName);
}

void InstalledPackagesView::confirmUninstall(const QString& name)
{
    m_confirmation = openUninstallConfirmation(m_model, name, this);
}

// The prompt doesn't block: open() returns at once and the copying happens in the Copy button's
// handler. The items are therefore worked out at that click and not when the prompt opens.
void InstalledPackagesView::askForSetName()
{
    auto* prompt = new QDialog(this);
    prompt->setWindowTitle(QStringLiteral("New Set"));
    // The dialog deletes itself when closed. The lookups below test m_prompt for null before they
    // use it.
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(prompt);
    layout->addWidget(plainLabel(QStringLiteral("New Set"), ViewStyle::font(13, QFont::DemiBold), prompt));
    layout->addWidget(plainLabel(QStringLiteral("The items are copied into a new set you can edit."), ViewStyle::font(12),
                                 prompt));
    auto* form = new QFormLayout;
    auto* field = new QLineEdit(prompt);
    // newSetNameField() and newSetCopyButton() find their widgets by these object names, so a name
    // changed here must be changed there.
    field->setObjectName(QStringLiteral("name"));
    form->addRow(QStringLiteral("Name"), field);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(prompt);
    QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::AcceptRole);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setDefault(true);
    // The field starts empty and sends no textChanged for that, so the button has to start
    // disabled.
    copy->setEnabled(false);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(field, &QLineEdit::textChanged, copy, [copy](const QString& text) {
        // A name of nothing but spaces counts as empty and leaves the button disabled.
        copy->setEnabled(!UnicodeText::trimmedSpaces(text).isEmpty());
    });
    connect(buttons, &QDialogButtonBox::rejected, prompt, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, [this, prompt, field] {
        // Checked again at the click, because the last package may have gone while the prompt was
        // open. The name is passed on as typed, without trimming.
        if (!UnicodeText::trimmedSpaces(field->text()).isEmpty() && displayedPackage())
            m_model.copyItemsToNewSet(itemsToCopy(), field->text());
        // Closes the prompt in either case, also when nothing was copied.
        prompt->accept();
    });
    m_prompt = prompt;
    prompt->open();
}

QMessageBox* InstalledPackagesView::uninstallConfirmation() const
{
    return m_confirmation;
}

QDialog* InstalledPackagesView::newSetPrompt() const
{
    return m_prompt;
}

QLineEdit* InstalledPackagesView::newSetNameField() const
{
    // Null while no prompt is open, as is the button from newSetCopyButton().
    return m_prompt ? m_prompt->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr;
}

QPushButton* InstalledPackagesView::newSetCopyButton() const
{
    return m_prompt ? m_prompt->findChild<QPushButton*>(QStringLiteral("copy")) : nullptr;
}

} // namespace tavrin
