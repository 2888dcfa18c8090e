/*
 * Takes one install from the click to the call into the model, stopping for a question when the
 * preview calls for one. start creates the object, listens for previews and requests the package's
 * own; decide waits until that preview is loaded or has failed, then installs or asks. Both
 * answers end in finish, which signals once and schedules the deletion.
 */
#include "TavrinUI/Views/Packages/PackageInstallation.h"

#include "SnippetModel/RunsCommands.h"
#include "TavrinUI/AppModel.h"

#include <QMessageBox>
#include <QPushButton>

namespace tavrin {

const QString& PackageInstallation::runsCommandsWarning()
{
    static const QString warning = QStringLiteral(
        "Some of these items run commands or scripts with your permissions. Once installed, they run whenever you "
        "type their abbreviation, in every app where the package is on.");
    return warning;
}

PackageInstallation* PackageInstallation::start(AppModel& model, HubPackage package, std::optional<QString> version,
                                                QWidget& window)
{
    // Without Espanso nothing can be installed: the model says so at once.
    if (!model.client()) {
        model.installPackage(package.name, version);
        return nullptr;
    }
    // The window is the parent, so destroying it before a decision also drops the pending install.
    auto* installation = new PackageInstallation(model, std::move(package), std::move(version), window);
    connect(&model.packageCenter(), &PackageCenter::previewsChanged, installation, &PackageInstallation::decide);
    // A loaded preview is kept; a missing or failed one is read now.
    model.loadPackagePreview(installation->m_package);
    // Called directly because a preview that was already loaded may bring no further signal.
    installation->decide();
    // The install has already started, and finished was emitted before the caller could connect.
    // Deleting now also discards the scheduled deletion, and null tells the caller there is
    // nothing to follow.
    if (installation->m_hasDecided && !installation->m_question) {
        delete installation;
        return nullptr;
    }
    return installation;
}

PackageInstallation::PackageInstallation(AppModel& model, HubPackage package, std::optional<QString> version,
                                         QWidget& window)
    : QObject(&window)
    , m_model(model)
    , m_package(std::move(package))
    , m_version(std::move(version))
    , m_window(window)
{
}

void PackageInstallation::decide()
{
    // Later preview changes, of this or another package, must not install or ask a second time.
    if (m_hasDecided)
        return;
    const auto& previews = m_model.packageCenter().previews();
    const auto preview = previews.constFind(m_package.id());
    if (preview == previews.cend() || preview->kind == PackagePreview::Kind::loading)
        return;
    m_hasDecided = true;
    if (preview->kind == PackagePreview::Kind::failed) {
        ask(preview->message + QStringLiteral(" Tavrin could not check whether its items run commands or scripts."),
            QStringLiteral("Install Anyway"));
    } else if (anyRunsCommands(preview->contents.snippets)) {
        ask(runsCommandsWarning(), QStringLiteral("Install"));
    } else {
        install();
    }
}

void PackageInstallation::ask(const QString& information, const QString& install)
{
    const QString question = QStringLiteral("Install \u201C") + m_package.displayTitle() + QStringLiteral("\u201D?");
    m_question = new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, &m_window);
    // The title comes from the package, so any markup in it is shown as text.
    m_question->setTextFormat(Qt::PlainText);
    m_question->setInformativeText(information);
    QPushButton* confirm = m_question->addButton(install, QMessageBox::AcceptRole);
    QPushButton* cancel = m_question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    m_question->setDefaultButton(cancel);
    // Cancel answers both Return and Escape, so only a deliberate choice of the other button
    // installs.
    m_question->setEscapeButton(cancel);
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_question, &QMessageBox::finished, this, [this, confirm] {
        if (m_question && m_question->clickedButton() == confirm) {
            this->install();
            return;
        }
        finish();
    });
    m_question->open();
}

void PackageInstallation::install()
{
    // The install runs on by itself; the card and the sheet follow it
    // through the package center.
    m_model.installPackage(m_package.name, m_version);
    finish();
}

void PackageInstallation::finish()
{
    Q_EMIT finished();
    deleteLater();
}

} // namespace tavrin
