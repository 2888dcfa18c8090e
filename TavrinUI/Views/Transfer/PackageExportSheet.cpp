/*
 * Keeps a form of five fields, its heading, warning, status line and Export button in step with
 * one set of the model. Field edits and the model's setsChanged both lead to refresh(), which
 * builds the manifest anew from the fields and validates it, so the fields hold the only copy of
 * what was typed. The first showing puts the model's defaults in place of the starting values. An
 * export goes from the folder question to the model's write, and the sheet is accepted only when
 * both give a result.
 */
#include "TavrinUI/Views/Transfer/PackageExportSheet.h"

#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Transfer/TransferDialogs.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrin {

PackageExportSheet::PackageExportSheet(AppModel& model, QString setID, TransferDialogs& dialogs,
                                       Workspace& workspace, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_setID(std::move(setID))
    , m_dialogs(dialogs)
    , m_workspace(workspace)
{
    setWindowTitle(QStringLiteral("Export as Espanso Package"));
    setMinimumWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);

    auto* intro = new QVBoxLayout;
    intro->setSpacing(3);
    m_heading = new QLabel;
    m_heading->setFont(ViewStyle::font(15, QFont::DemiBold));
    // The heading holds the set's name, so a name with markup in it is shown as typed instead of
    // being rendered.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    auto* explanation = new QLabel(QStringLiteral("Writes a folder with package.yml, _manifest.yml and README.md. "
                                                  "Put it in a git repository and others can install it."));
    explanation->setFont(ViewStyle::font(12));
    explanation->setWordWrap(true);
    ViewStyle::makeSecondary(*explanation);
    intro->addWidget(m_heading);
    intro->addWidget(explanation);
    layout->addLayout(intro);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(9);
    auto addRow = [&](const QString& label, const QString& key, bool monospaced) {
        // Read before the row's widgets go in, so each call adds its row below the one before.
        const int row = grid->rowCount();
        auto* title = new QLabel(label);
        title->setFont(ViewStyle::font(12));
        auto* field = new QLineEdit;
        field->setFont(monospaced ? ViewStyle::monospaced(12) : ViewStyle::font(12));
        field->setPlaceholderText(label);
        field->setAccessibleName(label);
        title->setBuddy(field);
        grid->addWidget(title, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row, 1);
        grid->addWidget(new Tag(key, Tag::Kind::yaml), row, 2, Qt::AlignLeft | Qt::AlignVCenter);
        // Live from here on: a text change runs refresh(), which uses all five fields, the
        // heading, the warning, the status line and the Export button. No field may get its text
        // before all of those exist, which is why the version is filled in at the end of the
        // constructor.
        connect(field, &QLineEdit::textChanged, this, &PackageExportSheet::refresh);
        return field;
    };
    m_name = addRow(QStringLiteral("Name"), QStringLiteral("name"), true);
    m_title = addRow(QStringLiteral("Title"), QStringLiteral("title"), false);
    m_author = addRow(QStringLiteral("Author"), QStringLiteral("author"), false);
    m_version = addRow(QStringLiteral("Version"), QStringLiteral("version"), true);
    m_description = addRow(QStringLiteral("Description"), QStringLiteral("description"), false);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    m_warning = new Note(QStringLiteral("This set refers to files in your config folder ($CONFIG), such as pictures or "
                                        "scripts. They are not part of the package."),
                         QStringLiteral("exclamationmark.triangle.fill"), Tone::orange);
    // Laid out in any case; refresh() decides whether it shows.
    layout->addWidget(m_warning);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setFont(ViewStyle::font(11));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    ViewStyle::makeSecondary(*m_status);
    bottom->addWidget(m_status, 1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    // Push buttons in a dialog are auto-default, so without this Cancel would take the Enter key
    // over from Export while it has the focus.
    m_cancelButton->setAutoDefault(false);
    m_exportButton = new QPushButton(QStringLiteral("Export…"));
    m_exportButton->setDefault(true);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_exportButton);
    layout->addLayout(bottom);

    // The fields start as an empty manifest of version 0.1.0 until the
    // defaults come with the first showing.
    m_version->setText(QStringLiteral("0.1.0"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_exportButton, &QPushButton::clicked, this, &PackageExportSheet::exportPackage);
    // The set can change while the sheet is open; this updates its name, item count and warning
    // but leaves the fields alone.
    connect(&m_model, &AppModel::setsChanged, this, &PackageExportSheet::refresh);
    refresh();
}

// The values go in by position, and the order differs from the rows on the sheet: description
// comes third and author last. They are all strings, so two swapped ones would still compile.
// Nothing is trimmed here; validate() sees the text as it stands in the fields.
PackageManifest PackageExportSheet::manifest() const
{
    return PackageManifest {m_name->text(), m_title->text(), m_description->text(), m_version->text(),
                            m_author->text()};
}

void PackageExportSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_hasLoaded)
        return;
    // A sheet that is hidden and shown again stops above, so the defaults can't overwrite what the
    // user has typed since.
    m_hasLoaded = true;
    const PackageManifest defaults = m_model.packageExportDefaults(m_setID);
    m_name->setText(defaults.name);
    m_title->setText(defaults.title);
    m_author->setText(defaults.author);
    m_version->setText(defaults.version);
    m_description->setText(defaults.description);
    // Each setText() above that changes a field has already run refresh(), with old and new values
    // mixed. This last call settles the state, also when no default differed from the text in its
    // field and so no signal came.
    refresh();
}

void PackageExportSheet::refresh()
{
    // Looked up anew on each call rather than kept, as the set may be gone by now: the heading
    // then has an empty name and the count is 0.
    const SnippetSet* set = m_model.setWithID(m_setID);
    m_heading->setText(QStringLiteral("Export “") + (set ? set->name : QString())
                       + QStringLiteral("” as an Espanso Package"));
    m_warning->setVisible(m_model.refersToConfigFolder(m_setID));
    // With a problem the status line shows it and Export is off. Without one, a set of 3 snippets
    // gives "The README lists the set’s 3 items." and Export is on.
    const std::optional<QString> problem = manifest().validate();
    m_status->setText(problem.value_or(QStringLiteral("The README lists the set’s ")
                                       + QString::number(set ? set->snippets.size() : 0)
                                       + QStringLiteral(" items.")));
    m_exportButton->setEnabled(!problem);
}

void PackageExportSheet::exportPackage()
{
    // The button's state stands for the last validation, so a call that doesn't come from a click
    // can't get past an invalid manifest either.
    if (!m_exportButton->isEnabled())
        return;
    // Taken once, so the folder name the dialog announces and the manifest the model writes come
    // from the same values.
    const PackageManifest chosen = manifest();
    const std::optional<QString> parent = m_dialogs.chooseExportFolder(this, chosen.name);
    if (!parent)
        return;
    const std::optional<QString> folder = m_model.exportPackage(m_setID, chosen, *parent);
    // As after a cancelled folder choice, the sheet stays open with its fields untouched, and the
    // user can try again.
    if (!folder)
        return;
    accept();
    // Shows the folder the model reports, not the parent folder the user picked.
    m_workspace.showInFileManager({*folder});
}

} // namespace tavrin
