/*
 * Builds a modal dialog about one package in three stacked parts, then keeps it current from the
 * model. The constructor makes the widgets once, connects the model's signals, fills in the
 * present state and only then asks for the package's preview. Preview changes lead to
 * refreshReadme; changes of activity, catalog, sets or config folder lead to refreshFooter. The
 * buttons hand work to the model or to a PackageInstallation and never record a result here: what
 * shows next is read back from the model.
 */
#include "TavrinUI/Views/Packages/PackageDetailSheet.h"

#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Packages/MarkdownView.h"
#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Packages/PackageIcon.h"
#include "TavrinUI/Views/Packages/PackageInstallation.h"
#include "TavrinUI/Views/Packages/PackageItemsPreview.h"
#include "TavrinUI/Views/Packages/UninstallConfirmation.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/CapsuleLabel.h"
#include "TavrinUI/Views/Widgets/ScreenFit.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int sheetWidth = 680;
constexpr int middleHeight = 380;
constexpr qsizetype tagLimit = 8;

// The README and the items at their usual height, lower only on a screen
// too short for the sheet: both scroll.
class Middle : public QWidget {
public:
    using QWidget::QWidget;

    // The width still comes from the layout inside; only the height is replaced by the usual 380.
    // buildMiddle sets the limits, 190 to 380, between which a short screen can squeeze it.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), middleHeight}; }
};

// The items column's faint fill.
class TintedColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Uses the text colour at 2.5 percent opacity, so the column is slightly darker in a light
    // theme and slightly lighter in a dark one.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.025f);
        painter.fillRect(rect(), fill);
    }
};

using ViewStyle::plainLabel;

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

PackageDetailSheet::PackageDetailSheet(AppModel& model, Workspace& workspace, HubPackage package, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_package(std::move(package))
{
    setWindowTitle(m_package.displayTitle());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    ScreenFit::fitEachShowing(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The three build methods create the widgets that the refresh methods use without checking for
    // null, so they must all run before the first refresh and before any signal can arrive.
    layout->addWidget(buildHeader());
    layout->addWidget(ViewStyle::divider(Qt::Horizontal, this));
    layout->addWidget(buildMiddle());
    layout->addWidget(ViewStyle::divider(Qt::Horizontal, this));
    layout->addWidget(buildFooter());

    const PackageCenter& center = model.packageCenter();
    // Connected before the preview is requested at the end, so a change announced during that very
    // call still reaches the README column.
    connect(&center, &PackageCenter::previewsChanged, this, &PackageDetailSheet::refreshReadme);
    connect(&center, &PackageCenter::activityChanged, this, &PackageDetailSheet::refreshFooter);
    connect(&center, &PackageCenter::indexChanged, this, &PackageDetailSheet::refreshFooter);
    connect(&model, &AppModel::setsChanged, this, &PackageDetailSheet::refreshFooter);
    connect(&model, &AppModel::configFolderChanged, this, &PackageDetailSheet::refreshFooter);
    refresh();
    // A loaded preview is left as it is, a failed one is fetched again.
    model.loadPackagePreview(m_package);
}

QWidget* PackageDetailSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto* first = new QHBoxLayout;
    first->setSpacing(14);
    first->addWidget(new PackageIcon(44, header), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = plainLabel(m_package.displayTitle(), ViewStyle::font(18, QFont::DemiBold), header);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    auto* detail = new QHBoxLayout;
    detail->setSpacing(6);
    // The parts are gathered in reading order, as detailTexts returns them. An empty author adds
    // no part, so the list has two or three labels.
    m_detail.append(plainLabel(m_package.name, ViewStyle::monospaced(12), header));
    if (!m_package.author.isEmpty())
        m_detail.append(plainLabel(QStringLiteral("\u00B7  by ") + m_package.author, ViewStyle::font(12), header));
    m_detail.append(plainLabel(QStringLiteral("\u00B7  version ") + m_package.version, ViewStyle::font(12), header));
    for (QLabel* part : m_detail) {
        ViewStyle::makeSecondary(*part);
        detail->addWidget(part);
    }
    detail->addStretch(1);
    column->addLayout(detail);
    first->addLayout(column, 1);
    // Without a page address the button is never made and m_hubLink stays null; callers of hubLink
    // must check for that.
    if (const std::optional<QUrl> page = m_package.pageURL()) {
        m_hubLink = new QPushButton(symbolIcon(QStringLiteral("arrow.up.right")), QStringLiteral("View on Hub"), header);
        m_hubLink->setFlat(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // open the web page instead of pressing the footer's default button.
        m_hubLink->setAutoDefault(false);
        m_hubLink->setFont(ViewStyle::font(12));
        m_hubLink->setToolTip(page->toString());
        // The address is copied into the handler, because the optional it comes from is gone once
        // this block ends.
        connect(m_hubLink, &QPushButton::clicked, this, [this, page = *page] { m_workspace.openWebAddress(page); });
        first->addWidget(m_hubLink, 0, Qt::AlignTop);
    }
    layout->addLayout(first);

    if (!m_package.tags.isEmpty()) {
        auto* tags = new QHBoxLayout;
        tags->setSpacing(6);
        // At most eight tags are shown, in the package's order: of eleven, the last three are left
        // out, while a list of five is taken whole.
        for (const QString& tag : m_package.tags.mid(0, tagLimit)) {
            m_tags.append(new CapsuleLabel(tag, {}, header));
            tags->addWidget(m_tags.last());
        }
        tags->addStretch(1);
        layout->addLayout(tags);
    }
    return header;
}

QWidget* PackageDetailSheet::buildMiddle()
{
    auto* middle = new Middle(this);
    // Half the usual height, 190, is the least the README and items keep when the sheet has to
    // shrink.
    middle->setMinimumHeight(middleHeight / 2);
    middle->setMaximumHeight(middleHeight);
    auto* layout = new QHBoxLayout(middle);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* scroll = new QScrollArea(middle);
    // The column takes the width of the viewport, which the word-wrapped labels need to wrap; with
    // horizontal scrolling off, wider content would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the text width the same whether or not the content
    // overflows, so lines do not rewrap when a README arrives.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent, since setWidget below hands it to the scroll area, which then owns
    // it.
    auto* column = new QWidget;
    auto* readme = new QVBoxLayout(column);
    readme->setContentsMargins(20, 20, 20, 20);
    readme->setSpacing(10);
    QLabel* heading = plainLabel(QStringLiteral("README"), ViewStyle::font(11, QFont::DemiBold), column);
    ViewStyle::makeSecondary(*heading);
    readme->addWidget(heading);
    // The README, the description, the note and the spinner share this column. All are made here,
    // and refreshReadme decides which of them are visible.
    m_readme = new MarkdownView(m_workspace, column);
    readme->addWidget(m_readme);
    m_description = plainLabel(m_package.description, ViewStyle::font(13), column);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readme->addWidget(m_description);
    m_readmeNote = plainLabel({}, ViewStyle::font(13), column);
    m_readmeNote->setWordWrap(true);
    ViewStyle::makeSecondary(*m_readmeNote);
    readme->addWidget(m_readmeNote);
    m_readmeSpinner = new BusyIndicator(column);
    m_readmeSpinner->setFixedSize(16, 16);
    readme->addWidget(m_readmeSpinner);
    readme->addStretch(1);
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);

    layout->addWidget(ViewStyle::divider(Qt::Vertical, middle));
    auto* items = new TintedColumn(middle);
    items->setFixedWidth(250);
    auto* itemsLayout = new QVBoxLayout(items);
    itemsLayout->setContentsMargins(14, 14, 14, 14);
    m_items = new PackageItemsPreview(m_model, m_package, items);
    itemsLayout->addWidget(m_items);
    layout->addWidget(items);
    return middle;
}

QWidget* PackageDetailSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(8);
    // Follows the package by name, not by version, so it also shows an install of an older version
    // chosen from the menu.
    m_activity = new PackageActivity(m_model, m_package.name, footer);
    layout->addWidget(m_activity, 1);
    layout->addStretch();

    m_versions = new QToolButton(footer);
    m_versions->setText(QStringLiteral("Install Specific Version…"));
    m_versions->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty and is filled by refreshFooter from the catalog. The tool button is
    // its parent and deletes it.
    m_versions->setMenu(new QMenu(m_versions));
    layout->addWidget(m_versions);

    // Adds each button as it is made, so the order of the calls below is the order on screen. The
    // captures are references to locals, so this helper must not outlive the method.
    auto button = [&](const QString& title) {
        auto* made = new QPushButton(title, footer);
        // With auto-default off, Return goes to the one button refreshFooter makes the default,
        // not to whichever button has the focus.
        made->setAutoDefault(false);
        layout->addWidget(made);
        return made;
    };
    m_cancel = button(QStringLiteral("Cancel"));
    m_uninstall = button(QStringLiteral("Uninstall…"));
    m_update = button(QStringLiteral("Update"));
    m_install = button(QStringLiteral("Install"));
    m_done = button(QStringLiteral("Done"));
    // Cancel and Done only close the sheet, with different result codes; neither stops a running
    // operation.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    // Each operation runs on by itself; the sheet follows it through the model.
    connect(m_install, &QPushButton::clicked, this, [this] { install(m_package, std::nullopt); });
    connect(m_update, &QPushButton::clicked, this, [this] { m_model.updatePackage(m_package.name); });
    connect(m_uninstall, &QPushButton::clicked, this, &PackageDetailSheet::confirmUninstall);
    return footer;
}

QMessageBox* PackageDetailSheet::uninstallConfirmation() const
{
    return m_confirmation;
}

QString PackageDetailSheet::titleText() const
{
    return m_title->text();
}

QStringList PackageDetailSheet::detailTexts() const
{
    QStringList texts;
    for (const QLabel* part : m_detail)
        texts.append(part->text());
    return texts;
}

QStringList PackageDetailSheet::tagTexts() const
{
    QStringList texts;
    for (const QLabel* tag : m_tags)
        texts.append(tag->text());
    return texts;
}

void PackageDetailSheet::refresh()
{
    refreshReadme();
    refreshFooter();
}

// Picks the visible parts from three states: loaded, failed, or still waiting, which covers both a
// missing entry and one being loaded. Waiting shows the spinner and any description; failed shows
// the description and the note; loaded shows the README, or the note when the README is absent or
// blank.
void PackageDetailSheet::refreshReadme()
{
    const auto& previews = m_model.packageCenter().previews();
    const auto preview = previews.constFind(m_package.id());
    const bool isLoaded = preview != previews.cend() && preview->kind == PackagePreview::Kind::loaded;
    const bool hasFailed = preview != previews.cend() && preview->kind == PackagePreview::Kind::failed;
    const std::optional<QString> readme = isLoaded ? preview->contents.readme : std::nullopt;
    const bool showsReadme = readme && !isBlank(*readme);

    // Previews of all packages are announced by one signal, so the text is set again only when it
    // differs; an unrelated change does not render the same README anew.
    if (showsReadme && m_readme->markdown() != *readme)
        m_readme->setMarkdown(*readme);
    m_readme->setVisible(showsReadme);
    // Hidden once loaded, even without a README, because the note then carries the description
    // itself and it would appear twice.
    m_description->setVisible(!isLoaded && !m_package.description.isEmpty());
    m_readmeSpinner->setVisible(!isLoaded && !hasFailed);
    // While the preview is still awaited the failure sentence is set as well, but the visibility
    // below keeps it hidden until the state is really failed.
    if (isLoaded)
        m_readmeNote->setText(m_package.description.isEmpty() ? QStringLiteral("This package has no README.")
                                                               : m_package.description);
    else
        m_readmeNote->setText(QStringLiteral("The README is in the package\u2019s archive, which could not be fetched."));
    m_readmeNote->setVisible((isLoaded && !showsReadme) || hasFailed);
}

// Reads everything afresh from the model and sets each control from it, so it can be called at any
// time, in any order and repeatedly. What it keeps between calls is the list of versions the menu
// was built from.
void PackageDetailSheet::refreshFooter()
{
    const PackageStanding standing = m_model.standing(m_package.name);
    const bool isBusy = m_model.packageCenter().activity().contains(m_package.name);
    const bool hasFolder = m_model.configFolder().has_value();
    // updateAvailable counts as installed too, so Update, Uninstall and Done then stand side by
    // side, while Install and Cancel are hidden.
    const bool isInstalled = standing.kind != PackageStanding::Kind::notInstalled;

    const QList<HubPackage> entries = m_model.packageCenter().index().versions(m_package.name);
    QStringList versions;
    for (const HubPackage& entry : entries)
        versions.append(entry.version);
    // Choosing a version starts an install, which comes back here: the
    // menu is made again only when the catalog lists other versions.
    if (versions != m_versionTexts) {
        // Only version texts are compared, in catalog order, so a changed order rebuilds the menu
        // as well.
        m_versionTexts = versions;
        QMenu* menu = m_versions->menu();
        menu->clear();
        for (const HubPackage& entry : entries) {
            // A menu takes a single ampersand as a shortcut mark, so "1&2" is passed as "1&&2" to
            // be shown as written. The handler copies its entry because the list is local to this
            // call, and installs with the unescaped version.
            menu->addAction(QString(entry.version).replace(u'&', QStringLiteral("&&")), this,
                            [this, entry] { install(entry, entry.version); });
        }
    }
    m_versions->setVisible(versions.size() >= 2);
    // Without a folder an install could start that nothing reloads after.
    m_versions->setEnabled(!isBusy && !m_installation && hasFolder);

    m_cancel->setVisible(!isInstalled);
    m_install->setVisible(!isInstalled);
    // m_installation covers the time before the model reports an activity: while the archive is
    // read or the question is open, a second install cannot be started.
    m_install->setEnabled(!isBusy && !m_installation && hasFolder);
    m_uninstall->setVisible(isInstalled);
    m_uninstall->setEnabled(!isBusy);
    m_update->setVisible(standing.kind == PackageStanding::Kind::updateAvailable);
    m_update->setEnabled(!isBusy);
    m_done->setVisible(isInstalled);
    // Return installs a package that is not there yet, and closes the sheet for one that is.
    m_install->setDefault(!isInstalled);
    m_done->setDefault(isInstalled);
}

// A null version asks for the catalog's current one, as the Install button does; the version menu
// passes the entry's own. The installation is null when everything was settled within start, for
// example when a loaded preview has no items that run commands.
void PackageDetailSheet::install(const HubPackage& entry, std::optional<QString> version)
{
    // The archive of the version to install is read first, as for its preview.
    m_installation = PackageInstallation::start(m_model, entry, std::move(version), *this);
    if (m_installation) {
        connect(m_installation, &PackageInstallation::finished, this, [this] {
            // Cleared before the refresh, because the object is deleted only later by the event
            // loop. Until then the pointer is not null and would keep the install controls
            // disabled.
            m_installation = nullptr;
            refreshFooter();
        });
    }
    // Needed on both paths: it disables the install controls while the installation is pending,
    // and shows the model's new state when there was nothing to wait for.
    refreshFooter();
}

void PackageDetailSheet::confirmUninstall()
{
    // The pointer becomes null by itself when the box is deleted, so uninstallConfirmation does
    // not return a dangling one.
    m_confirmation = openUninstallConfirmation(m_model, m_package.name, this);
}

} // namespace tavrin
