/*
 * Shows a set's unreadable file as text, next to the parser's problem. load() takes the file's
 * text into m_original, which then serves three ends: revert() puts it back, refreshButtons()
 * compares the editor with it, and save() hands it to the model as the text the edit started from.
 */
#include "TavrinUI/Views/ItemEditor/BrokenFileEditor.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

BrokenFileEditor::BrokenFileEditor(AppModel& model, SnippetSet set, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_set(std::move(set))
    , m_editor(new YAMLEditor(this))
    , m_problem(new QLabel(this))
    , m_error(new Note(this))
    , m_revert(new QPushButton(QStringLiteral("Revert"), this))
    , m_save(new QPushButton(QStringLiteral("Save"), this))
{
    auto* heading = new Note(QStringLiteral("This file can't be read. Fix the YAML to see its items."),
                             QStringLiteral("exclamationmark.triangle.fill"), Tone::red, this);
    heading->textLabel()->setFont(ViewStyle::font(12));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setFont(ViewStyle::monospaced(11));
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ViewStyle::makeSecondary(*m_problem);
    const std::optional<QString> problem = problemText(m_set);
    m_problem->setText(problem.value_or(QString()));
    // Hidden without a problem, so an empty label takes no room in the layout.
    m_problem->setVisible(problem.has_value());
    m_error->hide();
    m_save->setShortcut(QKeySequence::Save);
    m_save->setDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_revert);
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(m_problem);
    // The stretch gives the editor the spare height; the rows around it keep their own.
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    QWidget::setTabOrder(m_problem, m_editor);
    QWidget::setTabOrder(m_editor, m_revert);
    QWidget::setTabOrder(m_revert, m_save);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &BrokenFileEditor::refreshButtons);
    connect(m_revert, &QPushButton::clicked, this, &BrokenFileEditor::revert);
    connect(m_save, &QPushButton::clicked, this, &BrokenFileEditor::save);
    load();
}

std::optional<QString> BrokenFileEditor::problemText(const SnippetSet& set)
{
    // Problems of other severities are passed over, even when they come first.
    for (const SetProblem& problem : set.problems) {
        if (problem.severity != SetProblem::Severity::unreadable)
            continue;
        // The message goes in last, so a "%1" within it stays as it is.
        if (problem.line)
            return QStringLiteral("Line %1: %2").arg(*problem.line).arg(problem.message);
        return problem.message;
    }
    return std::nullopt;
}

void BrokenFileEditor::load()
{
    // Set before the editor's text, because a textChanged from showText() runs refreshButtons(),
    // which compares with m_original.
    m_original = m_model.fileText(m_set).value_or(QString());
    m_editor->showText(m_original);
    refreshButtons();
}

void BrokenFileEditor::revert()
{
    // Goes back to the text load() read, without reading the file again.
    m_editor->showText(m_original);
    m_error->hide();
    refreshButtons();
}

void BrokenFileEditor::save()
{
    // The shortcut reaches a disabled button too.
    if (!m_save->isEnabled())
        return;
    // A returned value is the reason for a refusal, shown in the note while the edited text stays
    // in the editor; no value hides the note left by an earlier attempt.
    const std::optional<QString> refusal = m_model.replaceFileYAML(m_set, m_editor->text(), m_original);
    m_error->setContent(refusal.value_or(QString()), QStringLiteral("exclamationmark.circle"), Tone::red);
    m_error->setVisible(refusal.has_value());
}

void BrokenFileEditor::refreshButtons()
{
    // Canonically equal texts count as unchanged: "é" as one character or as "e" with a combining
    // accent leaves both buttons disabled.
    const bool changed = !UnicodeText::canonicallyEqual(m_editor->text(), m_original);
    m_revert->setEnabled(changed);
    m_save->setEnabled(changed);
}

} // namespace tavrin
