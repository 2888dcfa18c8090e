/*
 * Turns the model's state into one page of a stack, a status line beneath it and, when asked for,
 * a question before deletion. The connected model signals run refresh, which has contentFor choose
 * the content, stores it in m_content and then fills the table or the explanation page. The
 * question is checked last because it reads m_content and would otherwise go by the old page. It
 * is checked again when the view is shown, so a request that came too early is picked up later.
 */
#include "TavrinUI/Views/MainWindow/SnippetListView.h"

#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/MainWindow/ItemDeletionConfirmation.h"
#include "TavrinUI/Views/MainWindow/SnippetTable.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString locationOf(const SetProblem& problem)
{
    if (!problem.line)
        return problem.file;
    return problem.file + QStringLiteral(", line ") + QString::number(*problem.line);
}

} // namespace

SnippetListView::SnippetListView(AppModel& model, std::shared_ptr<Workspace> workspace, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_workspace(std::move(workspace))
    , m_stack(new QStackedWidget(this))
    , m_spinner(new BusyIndicator)
    , m_spinnerPage(new QWidget)
    , m_unavailable(new UnavailableView)
    , m_table(new SnippetTable(model))
    , m_subtitle(new ElidedLabel)
    , m_sortNote(new QLabel)
{
    // The widgets made here without a parent get one, and with it an owner, when they are added to
    // the stack or a layout.
    auto* spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The first page added becomes the current one, which agrees with m_content starting as
    // loading.
    m_stack->addWidget(m_spinnerPage);
    m_stack->addWidget(m_unavailable);
    m_stack->addWidget(m_table);

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, dividerPalette.color(QPalette::Window).darker(112));
    divider->setPalette(dividerPalette);

    auto* statusBar = new QWidget;
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setAutoFillBackground(true);
    statusBar->setBackgroundRole(QPalette::Window);
    auto* statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(14, 7, 14, 7);
    statusLayout->setSpacing(8);
    for (QWidget* label : {static_cast<QWidget*>(m_subtitle), static_cast<QWidget*>(m_sortNote)}) {
        label->setFont(ViewStyle::font(11));
        ViewStyle::makeSecondary(*label);
    }
    statusLayout->addWidget(m_subtitle, 1);
    statusLayout->addWidget(m_sortNote, 0);

    // The list sits on the colour of text fields, as a table does.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(divider);
    layout->addWidget(statusBar);

    for (auto signal : {&AppModel::hasLoadedChanged, &AppModel::configFolderChanged,
                        &AppModel::isConfigFolderMissingChanged, &AppModel::setsChanged,
                        &AppModel::sidecarChanged, &AppModel::duplicatesChanged, &AppModel::searchTextChanged,
                        &AppModel::selectedSetIDChanged, &AppModel::selectedSnippetIDChanged,
                        &AppModel::sortOrderChanged, &AppModel::draftChanged, &AppModel::triggerFormChanged,
                        &AppModel::editingIDChanged})
        connect(&m_model, signal, this, &SnippetListView::refresh);
    connect(&m_model, &AppModel::isConfirmingItemDeletionChanged, this, &SnippetListView::showDeletionConfirmation);
    // Signals tell only of later changes, so the state the model already has is taken in here.
    refresh();
}

// The order of the tests is the rule: the first that holds wins, so the later ones can count on a
// loaded model with a folder and at least one set.
SnippetListView::Content SnippetListView::contentFor(const AppModel& model)
{
    if (!model.hasLoaded())
        return Content::loading;
    if (!model.configFolder())
        return Content::noFolder;
    if (model.isConfigFolderMissing())
        return Content::folderGone;
    if (model.sets().isEmpty())
        return Content::noSets;
    const bool isSearching = model.isSearching();
    const SnippetSet* set = model.selectedSet();
    // During a search an unreadable selected set does not hide the results. With no set selected
    // the rows alone decide.
    if (!isSearching && set && set->isUnreadable())
        return Content::unreadable;
    if (!model.rows().isEmpty())
        return Content::table;
    return isSearching ? Content::noResults : Content::emptySet;
}

// The actions keep references to the model and the workspace and run when the button is pressed,
// so both must outlive the view that holds the content. refresh passes a workspace that the list
// view shares ownership of.
UnavailableView::Content SnippetListView::explanation(AppModel& model, Content content, Workspace& workspace)
{
    switch (content) {
    case Content::noFolder:
        return {QStringLiteral("No Espanso Folder Found"), QStringLiteral("folder.badge.questionmark"),
                QStringLiteral("Install Espanso and start it once, then open Tavrin again."), {}, {}};
    case Content::folderGone:
        return {QStringLiteral("No Espanso Folder Found"), QStringLiteral("folder.badge.questionmark"),
                QStringLiteral("The config folder %1 is no longer there. Its sets come back as soon as it does.")
                    .arg(model.configFolder().value_or(QString())),
                {}, {}};
    case Content::noSets:
        return {QStringLiteral("No Abbreviation Sets"), QStringLiteral("tray"),
                QStringLiteral("The match folder has no files yet."), {}, {}};
    case Content::unreadable: {
        const SnippetSet* set = model.selectedSet();
        QStringList lines;
        if (const SetProblem* problem = set ? set->firstUnreadableProblem() : nullptr)
            lines << locationOf(*problem) << problem->message;
        lines << QStringLiteral("Fix the YAML in the pane on the right.");
        UnavailableView::Content explained {QStringLiteral("This File Can't Be Read"),
                                            QStringLiteral("exclamationmark.triangle"), lines.join(u'\n'), {}, {}};
        if (set && !set->files.isEmpty()) {
            explained.actionTitle = QStringLiteral("Open in External Editor");
            // The address of the first file is copied, so the action does not depend on the set
            // still being there when it runs.
            explained.action = [&workspace, file = set->files.first().url] { workspace.open(file); };
        }
        return explained;
    }
    case Content::emptySet: {
        UnavailableView::Content explained {QStringLiteral("No Abbreviations"), QStringLiteral("text.cursor"),
                                            QStringLiteral("This set is empty."), {}, {}};
        const SnippetSet* set = model.selectedSet();
        // The button is offered only for a selected set that is readable and not a package;
        // otherwise the explanation stands without one.
        if (set && !model.isSearching() && !set->isPackage() && !set->isUnreadable()) {
            explained.actionTitle = model.newItemTitle();
            explained.action = [&model] { model.beginNewItem(); };
        }
        return explained;
    }
    case Content::noResults:
        return {QStringLiteral("No Results for \u201c") + model.searchText() + QStringLiteral("\u201d"),
                QStringLiteral("magnifyingglass"), QStringLiteral("Check the spelling or try a new search."), {}, {}};
    case Content::loading:
    case Content::table: break;
    }
    return {};
}

void SnippetListView::refresh()
{
    m_content = contentFor(m_model);
    switch (m_content) {
    case Content::loading: m_stack->setCurrentWidget(m_spinnerPage); break;
    case Content::table: m_stack->setCurrentWidget(m_table); break;
    default:
        // Built anew on each refresh, even when the content stays the same, since its text can
        // change: a longer search text gives a new title.
        m_unavailable->setContent(explanation(m_model, m_content, *m_workspace));
        m_stack->setCurrentWidget(m_unavailable);
        break;
    }
    // The table keeps its rows while it is out of sight; it is only brought
    // up to date when it shows.
    if (m_content == Content::table) {
        m_table->showSortOrder(m_model.sortOrder());
        m_table->showRows(m_model.rows(), m_model.selectedSnippetID());
    }

    m_subtitle->setText(m_model.listSubtitle());
    const bool hasRows = !m_model.rows().isEmpty();
    m_sortNote->setText(hasRows ? QStringLiteral("Sorted by ") + m_model.sortColumnTitle() : QString());
    m_sortNote->setVisible(hasRows);
    showDeletionConfirmation();
}

// Brings the dialog in line with the model's flag. refresh calls this after many kinds of change,
// so a dialog that is already up is left alone instead of being joined by a second.
void SnippetListView::showDeletionConfirmation()
{
    if (!m_model.isConfirmingItemDeletion()) {
        // Rejecting emits finished, so a question withdrawn by the model is cleaned up by the same
        // handler as an answered one.
        if (m_confirmation)
            m_confirmation->reject();
        return;
    }
    // The question belongs to the table: it shows only with it.
    if (m_confirmation || m_content != Content::table || !isVisible())
        return;
    m_confirmation = new ItemDeletionConfirmation(m_model, this);
    // The dialog is the sender here, so it is deleted later, once its signal has returned.
    // m_confirmation is emptied before the flag is cleared, because that change can lead straight
    // back into showDeletionConfirmation, which would reject the finished dialog again. The
    // captured pointer tells this dialog from a newer one.
    connect(m_confirmation, &QMessageBox::finished, this, [this, shown = m_confirmation.data()] {
        shown->deleteLater();
        if (m_confirmation == shown)
            m_confirmation = nullptr;
        m_model.setIsConfirmingItemDeletion(false);
    });
    m_confirmation->open();
}

void SnippetListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A request made while the view was hidden was passed over, and the model may give no further
    // signal for it.
    showDeletionConfirmation();
}

} // namespace tavrin
