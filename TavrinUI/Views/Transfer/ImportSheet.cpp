/*
 * Shows what an import would bring in and hands the parsed result to the model once the user
 * agrees. The constructor builds the widgets and ends with a first parse, which fills the summary,
 * the header box, the preview and the line below it. Toggling the header box parses the same text
 * again. Edits of the name affect only whether Import is enabled, and that state is also what
 * performImport goes by.
 */
#include "TavrinUI/Views/Transfer/ImportSheet.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Transfer/ImportPreviewModel.h"
#include "TavrinUI/Views/Transfer/TransferDialogs.h"
#include "TavrinUI/Views/Widgets/ScreenFit.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The preview at its usual height, lower only on a screen too short for
// the sheet.
class PreviewTable : public QTreeView {
public:
    using QTreeView::QTreeView;

    // Set from outside once the header's height is known; until then the size hint has height 0.
    int preferredHeight = 0;

    QSize sizeHint() const override { return {QTreeView::sizeHint().width(), preferredHeight}; }
};

// The least height in pixels the preview may shrink to.
constexpr int shortestPreview = 100;

QLabel* secondaryLabel(const QString& text, int size, QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(text);
    label->setFont(ViewStyle::font(size, weight));
    label->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*label);
    return label;
}

} // namespace

ImportSheet::ImportSheet(AppModel& model, PendingImport pending, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_pending(std::move(pending))
{
    setWindowTitle(QStringLiteral("Import ") + m_pending.fileName);
    setMinimumWidth(600);
    ScreenFit::fitEachShowing(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);

    auto* title = new QLabel(QStringLiteral("Import ") + m_pending.fileName);
    title->setFont(ViewStyle::font(15, QFont::DemiBold));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);

    m_summary = secondaryLabel({}, 12);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto* nameGroup = new QVBoxLayout;
    nameGroup->setSpacing(5);
    QLabel* caption = secondaryLabel(QStringLiteral("New set"), 11, QFont::DemiBold);
    // Filled before textChanged is connected, as the Import button that the handler uses does not
    // exist yet.
    m_name = new QLineEdit(m_pending.suggestedName);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    caption->setBuddy(m_name);
    nameGroup->addWidget(caption);
    nameGroup->addWidget(m_name);
    layout->addLayout(nameGroup);

    m_header = new QCheckBox(QStringLiteral("The first row holds column names"));
    layout->addWidget(m_header);

    auto* box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    box->setBackgroundRole(QPalette::Base);
    box->setAutoFillBackground(true);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);
    m_rows = new ImportPreviewModel(this);
    // Kept under its own type as well, because preferredHeight is not reachable through the
    // QTreeView pointer in m_preview.
    auto* preview = new PreviewTable;
    m_preview = preview;
    m_preview->setModel(m_rows);
    m_preview->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for the others, which holds as each cell is
    // a single unwrapped line.
    m_preview->setUniformRowHeights(true);
    m_preview->setItemsExpandable(false);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setTextElideMode(Qt::ElideRight);
    m_preview->setWordWrap(false);
    m_preview->setFrameShape(QFrame::NoFrame);
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    // Rows with room around their text, parted by faint lines.
    m_preview->setStyleSheet(QStringLiteral("QTreeView::item { padding: 5px 10px 5px 0px; "
                                            "border-bottom: 1px solid palette(midlight); }"));
    QHeaderView* header = m_preview->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    // The model must be set before this, since a header has no sections to size without its
    // columns. The expansion column takes the width the two fixed ones leave.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(0, 130);
    header->resizeSection(2, 140);
    header->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // 220 pixels for the rows plus the header: with a header 25 high the preview asks for 245. The
    // limits below let it shrink to shortestPreview but not grow past this height.
    preview->preferredHeight = 220 + header->sizeHint().height();
    m_preview->setMinimumHeight(shortestPreview);
    m_preview->setMaximumHeight(preview->preferredHeight);
    boxLayout->addWidget(m_preview);
    m_trailing = secondaryLabel({}, 11);
    boxLayout->addWidget(m_trailing);
    layout->addWidget(box);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(secondaryLabel(QStringLiteral("Columns are read as abbreviation, expansion, description."), 11));
    bottom->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    // Keeps Return with Import, as a button with autoDefault would take it over when focused.
    m_cancelButton->setAutoDefault(false);
    m_importButton = new QPushButton(QStringLiteral("Import"));
    m_importButton->setDefault(true);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_importButton);
    layout->addLayout(bottom);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_importButton, &QPushButton::clicked, this, &ImportSheet::performImport);
    connect(m_name, &QLineEdit::textChanged, this, &ImportSheet::updateImportButton);
    // A toggle that agrees with the current parse changes nothing. Otherwise the choice is stored
    // first, because parse reads m_hasHeader.
    connect(m_header, &QCheckBox::toggled, this, [this](bool on) {
        if (m_import.hasHeader == on)
            return;
        m_hasHeader = on;
        parse();
    });
    // Comes last because parse writes to widgets created throughout the constructor.
    parse();
}

// A cancelled file dialog gives no path, and the model is then left alone.
void ImportSheet::chooseFile(AppModel& model, TransferDialogs& dialogs, QWidget* parent)
{
    if (const std::optional<QString> path = dialogs.chooseImportFile(parent))
        model.prepareImport(*path);
}

// One row by tabs with two skipped gives "1 abbreviation, separated by tabs. 2 rows are left out
// for lacking an abbreviation or an expansion."
QString ImportSheet::summary(const SnippetImport& import)
{
    QString text = import.rows.size() == 1 ? QStringLiteral("1 abbreviation")
                                           : QString::number(import.rows.size()) + QStringLiteral(" abbreviations");
    text += import.delimiter == DelimitedText::Delimiter::tab ? QStringLiteral(", separated by tabs.")
                                                              : QStringLiteral(", separated by commas.");
    if (import.skippedCount > 0) {
        text += import.skippedCount == 1 ? QStringLiteral(" 1 row is")
                                         : u' ' + QString::number(import.skippedCount) + QStringLiteral(" rows are");
        text += QStringLiteral(" left out for lacking an abbreviation or an expansion.");
    }
    return text;
}

// Reads the whole text anew each time and brings all widgets that depend on the result up to date,
// so it can be repeated after a change of m_hasHeader.
void ImportSheet::parse()
{
    m_import = SnippetImport::fromText(m_pending.text, m_hasHeader);
    m_summary->setText(summary(m_import));
    {
        // Without the blocker, ticking the box from here would emit toggled as if the user had
        // done it.
        const QSignalBlocker quiet(m_header);
        m_header->setChecked(m_import.hasHeader);
    }
    m_rows->setRows(m_import.rows);
    // Negative when all rows fit: 250 rows leave 50 and show "and 50 more", while 120 give -80 and
    // no line.
    const qsizetype hidden = m_import.rows.size() - ImportPreviewModel::shownRows;
    if (m_import.rows.isEmpty()) {
        m_trailing->setText(QStringLiteral("Nothing in this file can be imported."));
        m_trailing->setFont(ViewStyle::font(12));
        m_trailing->setContentsMargins(10, 24, 10, 24);
    } else if (hidden > 0) {
        m_trailing->setText(QStringLiteral("and ") + QString::number(hidden) + QStringLiteral(" more"));
        m_trailing->setFont(ViewStyle::font(11));
        m_trailing->setContentsMargins(10, 6, 10, 6);
    }
    // When rows exist and none is hidden, the label may still hold text from an earlier parse, so
    // it is hidden instead of emptied.
    m_trailing->setVisible(m_import.rows.isEmpty() || hidden > 0);
    updateImportButton();
}

void ImportSheet::updateImportButton()
{
    // A name of nothing but spaces counts as empty. The button also needs at least one row, so
    // both the name field and parse lead here.
    m_importButton->setEnabled(!UnicodeText::trimmedSpaces(m_name->text()).isEmpty() && !m_import.rows.isEmpty());
}

void ImportSheet::performImport()
{
    // Repeats the button's condition for calls that do not come from a click. The whole parse is
    // passed on, including rows the preview does not list, and the name goes as typed, without
    // trimming here.
    if (m_importButton->isEnabled())
        (void)m_model.performImport(m_name->text(), m_import);
}

} // namespace tavrin
