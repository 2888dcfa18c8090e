/*
 * Builds the window that presents the application: a header with version and links, then the list
 * of components with the license of the selected one below. The constructor makes both parts,
 * measures them at the fixed width and only then selects the first row. From there each change of
 * selection runs showSelected, which finds the component by the name stored in the list item and
 * fills the detail widgets. Links open through the Workspace, which is held by reference and must
 * outlive the window.
 */
#include "TavrinUI/Views/Shell/AboutWindow.h"

#include "Platform/Workspace.h"
#include "TavrinUI/Views/Shell/Acknowledgement.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Shared by the fixed width, the size hint and the height measurement. They must agree, or wrapped
// text would be measured at a width it is not shown at.
constexpr int contentWidth = 620;

// The format is set to plain text because a QLabel otherwise guesses, and could take a text with
// angle brackets for markup.
QLabel* text(const QString& content, const QFont& font, QWidget* parent = nullptr)
{
    auto* label = new QLabel(content, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* wrapping(const QString& content, const QFont& font)
{
    QLabel* label = text(content, font);
    label->setWordWrap(true);
    // Given the full height of its lines at its width, never cut.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A new policy starts without this flag, and setting it replaces the one the label had.
    // Without the flag the constructor's heightForWidth would not count the wrapped lines.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

void showLink(QLabel& label, const QString& title, const QUrl& address)
{
    // Both texts go into one arg call, which replaces the marks in a single pass. With two chained
    // calls an encoded "%2F" in the address would be read as the mark %2 and filled with the
    // title. The escaping keeps an ampersand or a quote from breaking the markup.
    label.setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                                                 title.toHtmlEscaped()));
}

// A link that opens its address in the browser and leaves the window open.
QLabel* link(const QString& title, const QUrl& address, Workspace& workspace)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setFont(ViewStyle::font(12));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Must follow the interaction flags, since setting those chooses a focus policy too. This one
    // lets Tab reach the link without a click taking the focus.
    label->setFocusPolicy(Qt::TabFocus);
    // The label does not open links itself but reports them here. The target comes from the text
    // shown at that moment, so one label can be given a new address by showLink and keep this
    // connection.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [&workspace](const QString& target) { workspace.openWebAddress(QUrl(target)); });
    showLink(*label, title, address);
    return label;
}

// One row of the list: the name, the version and the license on the first
// line, what the component is for on the second, cut with an ellipsis.
QWidget* acknowledgementRow(const Acknowledgement& item)
{
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(text(item.name, ViewStyle::font(13, QFont::Medium)));
    QLabel* version = text(item.version, ViewStyle::font(13));
    ViewStyle::makeSecondary(*version);
    first->addWidget(version);
    first->addStretch();
    QLabel* license = text(item.license, ViewStyle::font(11));
    ViewStyle::makeSecondary(*license);
    first->addWidget(license);
    lines->addLayout(first);
    auto* usage = new ElidedLabel;
    usage->setText(item.usage());
    usage->setMinimumWidth(0);
    // With its width ignored, a long usage text cannot widen the row; the label takes the width it
    // is given and cuts the text.
    usage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    usage->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*usage);
    lines->addWidget(usage);
    return row;
}

} // namespace

// The build number is fixed when compiling, while the version is read from the application at run
// time and so has to be set before the window is made.
AboutWindow::BuildInfo AboutWindow::BuildInfo::current()
{
    return {QCoreApplication::applicationVersion(), QStringLiteral(TAVRIN_BUILD_NUMBER)};
}

AboutWindow::AboutWindow(Workspace& workspace, ProjectAddresses addresses, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader(addresses));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    column->addWidget(makeAcknowledgements());
    // On a screen too short for the whole window the content scrolls.
    auto* scroller = new QScrollArea;
    scroller->setWidget(content);
    // Lets the content take the width of the view, so that its labels wrap there instead of
    // keeping their preferred width.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    // The height follows the content, the wrapped lines at this width
    // included: no taller, and shorter only where the screen is.
    setFixedWidth(contentWidth);
    const int height = content->heightForWidth(contentWidth);
    // The call gives -1 when nothing in the content has a height that depends on its width; the
    // plain size hint serves then.
    m_contentHeight = height > 0 ? height : content->sizeHint().height();
    setMaximumHeight(m_contentHeight);
    resize(contentWidth, m_contentHeight);

    // Selecting the row already runs showSelected through the list's signal. The call after it
    // covers an empty list, where no signal comes and the prompt has to be shown.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    showSelected();
}

QSize AboutWindow::sizeHint() const
{
    // A scroll area caps its own size hint, so the measured height is given instead of the
    // layout's.
    return {contentWidth, m_contentHeight};
}

QString AboutWindow::versionLine(const std::optional<BuildInfo>& info)
{
    // A missing version and a missing build are handled apart: an empty version with build "45"
    // gives "Version ? (45)", and version "1.2" without a build gives "Version 1.2".
    const QString version = info && !info->version.isEmpty() ? info->version : QStringLiteral("?");
    if (info && !info->build.isEmpty())
        return QStringLiteral("Version %1 (%2)").arg(version, info->build);
    return QStringLiteral("Version ") + version;
}

QWidget* AboutWindow::makeHeader(const ProjectAddresses& addresses)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(18);
    row->setAlignment(Qt::AlignTop);
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon no label is added, and the texts start at the left margin.
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setPixmap(icon.pixmap(80, 80));
        // An icon may return a smaller picture than asked for; the fixed size keeps the texts in
        // the same place.
        picture->setFixedSize(80, 80);
        row->addWidget(picture, 0, Qt::AlignTop);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new QVBoxLayout;
    title->setSpacing(2);
    title->addWidget(text(QStringLiteral("Tavrin"), ViewStyle::font(22, QFont::DemiBold)));
    QLabel* tagline = text(QStringLiteral("An editor and companion for the Espanso text expander."), ViewStyle::font(13));
    ViewStyle::makeSecondary(*tagline);
    title->addWidget(tagline);
    QLabel* version = text(versionLine(BuildInfo::current()), ViewStyle::font(12));
    // Selectable, so that the version can be copied.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ViewStyle::makeSecondary(*version);
    title->addWidget(version);
    texts->addLayout(title);
    texts->addWidget(wrapping(
        QStringLiteral("Tavrin is an independent app. It is not made by or affiliated with the Espanso project."),
        ViewStyle::font(12)));
    QLabel* copyright = wrapping(
        QStringLiteral("Copyright \u00a9 the Tavrin authors. Tavrin is free software under the GNU General Public "
                       "License, version 3 or later. The components listed below keep their own licenses."),
        ViewStyle::font(12));
    ViewStyle::makeSecondary(*copyright);
    texts->addWidget(copyright);

    const std::optional<QUrl> website = addresses.websiteURL();
    const std::optional<QUrl> source = addresses.repositoryURL();
    // Each address may be missing on its own. With neither, no line is added, so no empty gap is
    // left.
    if (website || source) {
        auto* links = new QHBoxLayout;
        links->setContentsMargins(0, 2, 0, 0);
        links->setSpacing(16);
        // The link shows the host alone, without scheme or path.
        if (website)
            links->addWidget(link(website->host(), *website, m_workspace), 0, Qt::AlignVCenter);
        if (source)
            links->addWidget(link(QStringLiteral("Source Code"), *source, m_workspace), 0, Qt::AlignVCenter);
        links->addStretch();
        texts->addLayout(links);
    }
    row->addLayout(texts, 1);
    return header;
}

// Assigns the list and the three detail widgets, which have no value before this. It has to run
// before showSelected, which uses all four.
QWidget* AboutWindow::makeAcknowledgements()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(text(QStringLiteral("Acknowledgements"), ViewStyle::font(13, QFont::DemiBold)));
    QLabel* note = text(QStringLiteral("Tavrin contains the following open-source code. Each keeps its own license."),
                        ViewStyle::font(12));
    ViewStyle::makeSecondary(*note);
    heading->addWidget(note);
    column->addLayout(heading);

    m_list = new QListWidget;
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // This height and that of the license area are fixed, so long contents scroll inside them and
    // the measured window height does not depend on the selection.
    m_list->setFixedHeight(226);
    // Rows are as wide as the list; their second line is cut, not scrolled.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setAccessibleName(QStringLiteral("Acknowledgements"));
    for (const Acknowledgement& item : Acknowledgement::all()) {
        auto* entry = new QListWidgetItem(m_list);
        // The name is the key by which showSelected finds the component again, so names must be
        // unique: of two equal ones the first would be shown for both rows.
        entry->setData(Qt::UserRole, item.name);
        // The item has no text of its own, as a widget draws the row; this is what a screen reader
        // is given.
        entry->setData(Qt::AccessibleTextRole, item.name + u' ' + item.version + QStringLiteral(", ") + item.license);
        QWidget* row = acknowledgementRow(item);
        // The list does not take an item's height from the widget set on it, so the row's height
        // is passed on here.
        entry->setSizeHint(QSize(0, row->sizeHint().height()));
        m_list->setItemWidget(entry, row);
    }
    connect(m_list, &QListWidget::itemSelectionChanged, this, &AboutWindow::showSelected);
    column->addWidget(m_list);

    auto* detail = new QVBoxLayout;
    detail->setSpacing(6);
    auto* headerLine = new QHBoxLayout;
    m_detailHeader = text({}, ViewStyle::font(12, QFont::Medium));
    headerLine->addWidget(m_detailHeader);
    headerLine->addStretch();
    // Made empty; showSelected gives it an address or hides it.
    m_projectPage = link({}, {}, m_workspace);
    headerLine->addWidget(m_projectPage);
    detail->addLayout(headerLine);

    m_licenseArea = new QPlainTextEdit;
    m_licenseArea->setReadOnly(true);
    m_licenseArea->setFont(ViewStyle::monospaced(11));
    m_licenseArea->setFixedHeight(200);
    m_licenseArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_licenseArea->document()->setDocumentMargin(10);
    m_licenseArea->setAccessibleName(QStringLiteral("License"));
    detail->addWidget(m_licenseArea);
    column->addLayout(detail);
    return section;
}

// Fills the detail part from the selected row. A license text that cannot be read leaves the area
// empty, with the header and the link still shown.
void AboutWindow::showSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // With nothing selected the name is empty, matches no component and leads to the prompt below.
    const QString name = selected.isEmpty() ? QString() : selected.first()->data(Qt::UserRole).toString();
    const Acknowledgement* item = nullptr;
    for (const Acknowledgement& candidate : Acknowledgement::all()) {
        if (candidate.name == name) {
            // The pointer stays valid after the loop, because all() returns a reference to a
            // static list.
            item = &candidate;
            break;
        }
    }
    if (!item) {
        // The three widgets change together, so nothing of the component shown before remains.
        m_detailHeader->setText(QStringLiteral("Select an entry to read its license."));
        m_projectPage->hide();
        m_licenseArea->clear();
        return;
    }
    m_detailHeader->setText(item->name + QStringLiteral(" \u00b7 ") + item->license);
    showLink(*m_projectPage, QStringLiteral("Project Page"), item->url);
    // An earlier call without a selection may have hidden it.
    m_projectPage->show();
    // Read afresh each time, as the resources hold it.
    m_licenseArea->setPlainText(item->licenseText().value_or(QString()));
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape counts only without modifiers; other keys go on to the base class. A press arrives
    // here only after the focused widget has ignored it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrin
