/*
 * Shows what a package contains, or how far reading it has come, on a stack of three pages:
 * downloading, failed and loaded. refresh looks up the package's preview in the model and picks
 * the page; for a loaded one showContents first rebuilds the rows and the two warnings. It runs
 * again when previews change and also when the user's sets change, since the conflict notice
 * depends on both. The current page is the only record of the state, and state() reads it back.
 */
#include "TavrinUI/Views/Packages/PackageItemsPreview.h"

#include "SnippetModel/RunsCommands.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int triggerColumnWidth = 92;
constexpr int padding = 8;

// The values are the indexes in the stack, so the pages must be inserted in this order.
enum Page { downloadingPage, failedPage, loadedPage };

// A rounded box behind its content: the control background with a thin
// border, or a colour's tint with a border of that colour.
class Box : public QWidget {
public:
    explicit Box(std::optional<QColor> tint, QWidget* parent)
        : QWidget(parent)
        , m_tint(tint)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Base);
        QColor border = palette().color(QPalette::Mid);
        // Without a tint both colours come from the palette at each paint and follow the theme;
        // with one, the same colour serves as a 14 percent fill and a half-opaque border.
        if (m_tint) {
            fill = *m_tint;
            fill.setAlphaF(0.14f);
            border = *m_tint;
            border.setAlphaF(0.5f);
        }
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // A line one wide is centred on its path, so moving the path in by half a unit keeps the
        // whole border inside the widget and sharp.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }

private:
    std::optional<QColor> m_tint;
};

QLabel* smallLabel(const QString& text, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Some of these labels could be given text with markup characters; plain format shows it
    // literally instead of letting Qt detect rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::font(11, weight));
    ViewStyle::makeSecondary(*label);
    return label;
}

} // namespace

// A regex takes precedence over triggers; otherwise all triggers are joined, so ":a" and ":b" read
// ":a, :b".
QString PackageItemsPreview::triggerText(const Snippet& item)
{
    return item.regex() ? *item.regex() : item.triggers.join(QStringLiteral(", "));
}

// Reduces an expansion to one line for a table row. A picture shows only its file name, so
// "img/cat.png" becomes "Picture: cat.png"; a missing one shows a dash; in any other kind each
// line break becomes a return symbol between spaces, which keeps all rows equally high.
QString PackageItemsPreview::expansionSummary(const Expansion& expansion)
{
    switch (expansion.kind) {
    case Expansion::Kind::image: return QStringLiteral("Picture: ") + QFileInfo(expansion.payload).fileName();
    case Expansion::Kind::missing: return QStringLiteral("\u2014");
    default: return QString(expansion.payload).replace(u'\n', QStringLiteral(" \u23CE "));
    }
}

// One conflict is named together with its set. With more, only the first trigger is named and the
// rest are counted: three conflicts starting with ":hi" give ":hi and 2 more". An empty list gives
// none, which showContents takes as the sign to hide the box.
std::optional<QString> PackageItemsPreview::conflictNotice(const QList<PackageConflict>& conflicts)
{
    if (conflicts.isEmpty())
        return std::nullopt;
    const PackageConflict& first = conflicts.first();
    if (conflicts.size() == 1)
        return first.trigger + QStringLiteral(" already exists in ") + first.setName
            + QStringLiteral(". Espanso will ask which one to use.");
    return first.trigger + QStringLiteral(" and ") + QString::number(conflicts.size() - 1)
        + QStringLiteral(" more already exist in your sets. Espanso will ask which one to use.");
}

const QString& PackageItemsPreview::runsCommandsWarning()
{
    static const QString warning = QStringLiteral(
        "Some of these items run commands or scripts with your permissions. Once copied, they run whenever you "
        "type their abbreviation, in every app where the set is on.");
    return warning;
}

PackageItemsPreview::PackageItemsPreview(AppModel& model, HubPackage package, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_package(std::move(package))
    , m_states(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(smallLabel(QStringLiteral("Snippets preview"), QFont::DemiBold, this));
    heading->addWidget(smallLabel(QStringLiteral("Read from the downloaded archive"), QFont::Normal, this));
    layout->addLayout(heading);
    layout->addWidget(m_states, 1);

    auto* downloading = new QWidget(m_states);
    auto* downloadingLayout = new QHBoxLayout(downloading);
    downloadingLayout->setContentsMargins(0, 0, 0, 0);
    downloadingLayout->setSpacing(6);
    auto* spinner = new BusyIndicator(downloading);
    spinner->setFixedSize(14, 14);
    downloadingLayout->addWidget(spinner, 0, Qt::AlignTop);
    downloadingLayout->addWidget(smallLabel(QStringLiteral("Downloading…"), QFont::Normal, downloading), 1, Qt::AlignTop);
    m_states->insertWidget(downloadingPage, downloading);

    auto* failed = new QWidget(m_states);
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->setContentsMargins(0, 0, 0, 0);
    m_failure = new Note({}, QStringLiteral("exclamationmark.triangle.fill"), Tone::orange, failed);
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"), failed);
    failedLayout->addWidget(m_failure);
    failedLayout->addWidget(m_tryAgain, 0, Qt::AlignLeft);
    failedLayout->addStretch(1);
    m_states->insertWidget(failedPage, failed);
    connect(m_tryAgain, &QPushButton::clicked, this, [this] {
        // The stored failure is dropped first, so that the load that follows finds no entry and
        // starts afresh.
        m_model.forgetPackagePreview(m_package);
        m_model.loadPackagePreview(m_package);
    });

    m_states->insertWidget(loadedPage, buildLoaded());

    // All three pages exist by now, which refresh relies on: it writes to the failure note and the
    // table without checking them.
    connect(&model.packageCenter(), &PackageCenter::previewsChanged, this, &PackageItemsPreview::refresh);
    // Adding or removing a snippet elsewhere can create or resolve a conflict with this package,
    // though its preview is unchanged.
    connect(&model, &AppModel::setsChanged, this, &PackageItemsPreview::refresh);
    refresh();
}

QWidget* PackageItemsPreview::buildLoaded()
{
    auto* loaded = new QWidget(m_states);
    auto* layout = new QVBoxLayout(loaded);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* box = new Box(std::nullopt, loaded);
    auto* boxLayout = new QVBoxLayout(box);
    // One unit of margin keeps the header and table off the border that the box paints.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(padding, 5, padding, 5);
    QLabel* trigger = smallLabel(QStringLiteral("Trigger"), QFont::DemiBold, box);
    // The headings are separate labels above the table, whose own header is hidden, so they stay
    // in place while the rows scroll.
    trigger->setFixedWidth(triggerColumnWidth);
    header->addWidget(trigger);
    header->addWidget(smallLabel(QStringLiteral("Expansion"), QFont::DemiBold, box), 1);
    boxLayout->addLayout(header);
    auto* line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    boxLayout->addWidget(line);

    // A view draws only the rows on screen, however many the package has.
    m_items = new QTreeWidget(box);
    m_items->setColumnCount(2);
    m_items->setHeaderHidden(true);
    m_items->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for all, which keeps long packages quick;
    // it holds because each summary is a single line.
    m_items->setUniformRowHeights(true);
    m_items->setFrameShape(QFrame::NoFrame);
    m_items->setSelectionMode(QAbstractItemView::NoSelection);
    m_items->setTextElideMode(Qt::ElideRight);
    m_items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_items->setIndentation(0);
    m_items->header()->setStretchLastSection(true);
    // The column is 100 wide: the 92 of the heading plus the 8 of padding to its left, so that
    // both columns start about where their headings do.
    m_items->setColumnWidth(0, triggerColumnWidth + padding);
    m_items->viewport()->setAutoFillBackground(false);
    boxLayout->addWidget(m_items, 1);
    // Takes the table's place in the box when there are no rows; showContents shows one or the
    // other.
    m_empty = smallLabel({}, QFont::Normal, box);
    m_empty->setContentsMargins(12, 12, 12, 12);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    boxLayout->addWidget(m_empty, 1);
    layout->addWidget(box, 1);

    m_conflictBox = new Box(ViewStyle::orange(palette()), loaded);
    auto* conflictLayout = new QVBoxLayout(m_conflictBox);
    conflictLayout->setContentsMargins(padding, padding, padding, padding);
    m_conflicts = new Note({}, QStringLiteral("exclamationmark.triangle"), Tone::primary, m_conflictBox);
    conflictLayout->addWidget(m_conflicts);
    layout->addWidget(m_conflictBox);

    // The text is fixed, so only the visibility changes later. It speaks of copied items, unlike
    // the warning PackageInstallation shows before an install.
    m_commands = new Note(runsCommandsWarning(), QStringLiteral("exclamationmark.triangle"), Tone::orange, loaded);
    layout->addWidget(m_commands);
    return loaded;
}

PackageItemsPreview::State PackageItemsPreview::state() const
{
    switch (m_states->currentIndex()) {
    case failedPage: return State::failed;
    case loadedPage: return State::loaded;
    default: return State::downloading;
    }
}

// A missing entry is treated like one being loaded, so the spinner also shows before the request
// has been recorded.
void PackageItemsPreview::refresh()
{
    const auto& previews = m_model.packageCenter().previews();
    const auto preview = previews.constFind(m_package.id());
    if (preview == previews.cend() || preview->kind == PackagePreview::Kind::loading) {
        m_states->setCurrentIndex(downloadingPage);
        return;
    }
    if (preview->kind == PackagePreview::Kind::failed) {
        m_failure->setContent(preview->message, QStringLiteral("exclamationmark.triangle.fill"), Tone::orange);
        m_states->setCurrentIndex(failedPage);
        return;
    }
    // The page is filled before it is raised, so rows from an earlier load do not appear for a
    // moment.
    showContents(preview->contents);
    m_states->setCurrentIndex(loadedPage);
}

void PackageItemsPreview::showContents(const PackageContents& contents)
{
    // The rows are rebuilt from nothing at every refresh; clear also deletes the old items, so no
    // pointer to a row may be kept between calls.
    m_items->clear();
    QList<QTreeWidgetItem*> rows;
    QStringList triggers;
    const QFont monospaced = ViewStyle::monospaced(11);
    const QColor secondary = ViewStyle::secondary(palette());
    for (const Snippet& item : contents.snippets) {
        auto* row = new QTreeWidgetItem({triggerText(item), expansionSummary(item.expansion)});
        row->setFont(0, monospaced);
        row->setFont(1, ViewStyle::font(11));
        row->setForeground(1, secondary);
        // Long texts are cut with an ellipsis in the narrow column, and the tooltip gives the
        // whole of the cell.
        row->setToolTip(0, row->text(0));
        row->setToolTip(1, row->text(1));
        rows.append(row);
        // Gathers plain triggers across all items for a single conflict query. A regex appears in
        // its row but is not part of that query.
        triggers.append(item.triggers);
    }
    // The table takes ownership of the rows, and adding them in one call spares it an update for
    // each.
    m_items->addTopLevelItems(rows);
    m_items->setVisible(!rows.isEmpty());
    m_empty->setVisible(rows.isEmpty());
    // Tells a package without items from one whose files could not be read. If some items were
    // read despite unreadable files, the rows show and this text stays hidden.
    m_empty->setText(contents.hasUnreadableFiles ? QStringLiteral("The package\u2019s items could not be read.")
                                                 : QStringLiteral("The package has no items."));

    const std::optional<QString> notice = conflictNotice(m_model.packageConflicts(triggers, m_package.name));
    m_conflictBox->setVisible(notice.has_value());
    // Without a conflict the note gets an empty text, so no earlier notice lingers in the hidden
    // box.
    m_conflicts->setContent(notice.value_or(QString()), QStringLiteral("exclamationmark.triangle"), Tone::primary);
    m_commands->setVisible(anyRunsCommands(contents.snippets));
}

} // namespace tavrin
