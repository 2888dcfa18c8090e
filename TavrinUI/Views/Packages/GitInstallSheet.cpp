/*
 * Asks for a repository address and a package name and starts the installation from them. An edit
 * in either field, or a change in the package center's activity, leads to refresh(), which derives
 * the preview, the waiting message, the enabled states and the activity panel afresh from the
 * fields. install() hands trimmed copies of the fields to the coroutine runInstall(), which may
 * finish after the sheet is gone. The sheet keeps no busy flag of its own: isBusy() asks the
 * package center about the name now in the field.
 */
#include "TavrinUI/Views/Packages/GitInstallSheet.h"

#include "EspansoCLI/EspansoClient.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Packages/PackageActivity.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int sheetWidth = 540;

using ViewStyle::plainLabel;

// The installation outlives the sheet: the window is told of a success
// even when the sheet was closed meanwhile.
QCoro::Task<> runInstall(AppModel& model, QString name, QString url, GitInstallSheet::Installed installed,
                         QPointer<GitInstallSheet> sheet)
{
    // The strings, the callback and the guarded pointer are taken by value, so they live in the
    // coroutine across this wait. The model is a reference and has to outlive the installation.
    const bool succeeded = co_await model.installPackage(name, url);
    // After a failure the sheet stays open with its fields, ready for another try.
    if (!succeeded)
        co_return;
    // The callback does not depend on the sheet. The sheet is tested after it, because the
    // QPointer turns null if the sheet was deleted during the wait or by the callback itself.
    if (installed)
        installed(name);
    if (sheet)
        sheet->accept();
}

} // namespace

GitInstallSheet::GitInstallSheet(AppModel& model, Installed installed, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_installed(std::move(installed))
{
    setWindowTitle(QStringLiteral("Install from Git URL"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);
    // As tall as its content; the introduction's width sets the sheet's.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(plainLabel(QStringLiteral("Install from Git URL"), ViewStyle::font(15, QFont::DemiBold), this));
    QLabel* about = plainLabel(QStringLiteral("Installs a package in Espanso\u2019s package format from a GitHub or "
                                              "GitLab repository, or from another git host through git clone."),
                               ViewStyle::font(12), this);
    about->setWordWrap(true);
    // The sheet's width less the layout's left and right margins: 540 - 2 * 22 = 496.
    about->setFixedWidth(sheetWidth - 44);
    ViewStyle::makeSecondary(*about);
    header->addWidget(about);
    layout->addLayout(header);

    // One parent for both fields lets refresh() disable them together.
    m_fields = new QWidget(this);
    auto* grid = new QGridLayout(m_fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(9);
    // The address first: it is what the user comes with, and the name is
    // usually the repository's.
    m_url = new QLineEdit(m_fields);
    m_url->setPlaceholderText(QStringLiteral("https://github.com/someone/repository"));
    m_name = new QLineEdit(m_fields);
    m_name->setPlaceholderText(QStringLiteral("my-package"));
    int row = 0;
    for (auto [title, field] : {std::pair {QStringLiteral("Repository URL"), m_url},
                                std::pair {QStringLiteral("Package name"), m_name}}) {
        QLabel* label = plainLabel(title, ViewStyle::font(12), m_fields);
        // The buddy ties the label to its field for keyboard shortcuts, and the accessible name
        // below gives a screen reader the same title.
        label->setBuddy(field);
        field->setFont(ViewStyle::monospaced(12));
        field->setAccessibleName(title);
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row, 1);
        ++row;
    }
    layout->addWidget(m_fields);

    auto* warningBox = new QFrame(this);
    warningBox->setObjectName(QStringLiteral("warningBox"));
    // The id selector keeps the border and the background on the frame; without it the widgets
    // inside would take them on too.
    warningBox->setStyleSheet(QStringLiteral("#warningBox { background: rgba(255, 149, 0, 36); border: 1px solid "
                                             "rgba(255, 149, 0, 128); border-radius: 7px; }"));
    auto* warningLayout = new QVBoxLayout(warningBox);
    warningLayout->setContentsMargins(10, 10, 10, 10);
    auto* warning = new Note(QStringLiteral("External packages aren\u2019t reviewed by the Espanso team, unlike Hub "
                                            "packages. Install only from sources you trust."),
                             QStringLiteral("exclamationmark.triangle"), Tone::primary, warningBox);
    warning->textLabel()->setFont(ViewStyle::font(12));
    warningLayout->addWidget(warning);
    layout->addWidget(warningBox);

    auto* commandBox = new QVBoxLayout;
    commandBox->setSpacing(5);
    QLabel* commandTitle = plainLabel(QStringLiteral("Command the app runs"), ViewStyle::font(11, QFont::DemiBold), this);
    ViewStyle::makeSecondary(*commandTitle);
    commandBox->addWidget(commandTitle);
    m_command = plainLabel({}, ViewStyle::monospaced(12, QFont::Medium), this);
    m_command->setObjectName(QStringLiteral("command"));
    // The words written to Espanso's files are always this crimson.
    m_command->setStyleSheet(QStringLiteral("#command { color: white; background: rgb(194, 23, 92); "
                                            "border-radius: 5px; padding: 8px; }"));
    m_command->setWordWrap(true);
    // Selectable, so that the command can be copied into a terminal.
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    commandBox->addWidget(m_command);
    layout->addLayout(commandBox);

    // A fixed place in the layout, in which showActivityFor() swaps one panel for another.
    m_activitySlot = new QWidget(this);
    auto* slotLayout = new QVBoxLayout(m_activitySlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_activitySlot);

    auto* buttons = new QHBoxLayout;
    m_check = plainLabel({}, ViewStyle::font(11), this);
    m_check->setWordWrap(true);
    ViewStyle::makeSecondary(*m_check);
    buttons->addWidget(m_check, 1);
    // Keeps the buttons at the right edge while the message beside them is hidden.
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // An auto-default button becomes the dialog's default when it gets the focus, and Return would
    // then cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_install = new QPushButton(QStringLiteral("Install"), this);
    m_install->setDefault(true);
    connect(m_install, &QPushButton::clicked, this, &GitInstallSheet::install);
    buttons->addWidget(m_install);
    layout->addLayout(buttons);

    // Connected last, as refresh() touches widgets made throughout the constructor. The call at
    // the end sets up the state for empty fields.
    connect(m_name, &QLineEdit::textChanged, this, &GitInstallSheet::refresh);
    connect(m_url, &QLineEdit::textChanged, this, &GitInstallSheet::refresh);
    connect(&m_model.packageCenter(), &PackageCenter::activityChanged, this, &GitInstallSheet::refresh);
    refresh();
}

QString GitInstallSheet::trimmedName() const
{
    return UnicodeText::trimmedSpaces(m_name->text());
}

QString GitInstallSheet::trimmedURL() const
{
    return UnicodeText::trimmedSpaces(m_url->text());
}

std::optional<QStringList> GitInstallSheet::arguments() const
{
    return EspansoClient::installArguments(trimmedName(), std::nullopt, trimmedURL());
}

bool GitInstallSheet::isBusy() const
{
    // Asked by name, so a command for another package does not hold up this sheet.
    return m_model.packageCenter().activity().contains(trimmedName());
}

QString GitInstallSheet::commandPreview() const
{
    QStringList words = arguments().value_or(QStringList {});
    if (words.isEmpty()) {
        const QString name = trimmedName();
        const QString url = trimmedURL();
        words = {QStringLiteral("install"), name.isEmpty() ? QStringLiteral("<name>") : name, QStringLiteral("--git"),
                 url.isEmpty() ? QStringLiteral("<url>") : url, QStringLiteral("--external")};
    }
    return QStringLiteral("espanso ") + words.join(u' ');
}

void GitInstallSheet::install()
{
    // Tested again here because install() is public and can be called without the button, whose
    // enabled state is the other guard.
    if (!arguments() || isBusy())
        return;
    // A QCoro task starts at once and runs on when the returned object is dropped, so nothing has
    // to hold it.
    runInstall(m_model, trimmedName(), trimmedURL(), m_installed, this);
}

std::optional<QString> GitInstallSheet::whyInstallWaits(const QString& name, const QString& url, bool isBusy)
{
    // The first condition that fails gives the message, so two empty fields ask for the address
    // alone. Emptiness is tested before form, to ask for input rather than find fault with it. The
    // texts are expected to be trimmed already, as refresh() passes them.
    if (url.isEmpty())
        return QStringLiteral("Enter the repository’s address.");
    if (!EspansoClient::isAcceptableGitAddress(url))
        return QStringLiteral("The address must start with https:// or have the form git@host:path, in one word and "
                              "without a user name or password.");
    if (name.isEmpty())
        return QStringLiteral("Enter the package’s name.");
    if (!EspansoClient::isAcceptablePackageName(name))
        return QStringLiteral("The name may hold letters, digits, dots, hyphens and underscores, and starts with a "
                              "letter, a digit or an underscore.");
    if (isBusy)
        return QStringLiteral("Espanso is busy with this package; Install waits until it is done.");
    return std::nullopt;
}

void GitInstallSheet::refresh()
{
    const bool busy = isBusy();
    // This decides whether the button is enabled, while install() goes by arguments(). A rule
    // added to one of them belongs in the other too, or an enabled button would do nothing.
    const std::optional<QString> waiting = whyInstallWaits(trimmedName(), trimmedURL(), busy);
    m_command->setText(commandPreview());
    m_check->setText(waiting.value_or(QString()));
    m_check->setVisible(waiting.has_value());
    // The name cannot be edited while its command runs, so isBusy() and the activity panel stay
    // with that command until it ends.
    m_fields->setEnabled(!busy);
    m_install->setEnabled(!waiting);
    showActivityFor(trimmedName());
}

void GitInstallSheet::showActivityFor(const QString& name)
{
    // Edits of the address and activity signals come here with the same name; the panel is then
    // kept instead of being built anew.
    if (m_activity && m_activity->name() == name)
        return;
    // Null on the first call, when there is nothing to delete. Deleting the old panel also takes
    // it out of the slot's layout.
    delete m_activity;
    m_activity = new PackageActivity(m_model, name, m_activitySlot);
    m_activitySlot->layout()->addWidget(m_activity);
}

} // namespace tavrin
