/*
 * Lays out the sheet, judges whether its variable can be saved, and hands the result back. The
 * request stays as it came, while edits go to a separate copy together with the script's text and
 * language. Every change ends in refresh(), which derives the notes, the preview, the test area
 * and the default button from that state, so no widget has to be updated on its own. Saving writes
 * a script first and then asks the caller's callback, and the sheet closes only when both have
 * succeeded.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"

#include "ConfigStore/YAMLPreview.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/SheetNote.h"
#include "TavrinUI/Views/DynamicContent/TestArea.h"
#include "TavrinUI/Views/DynamicContent/YAMLBox.h"
#include "TavrinUI/Views/Widgets/ScreenFit.h"
#include "TavrinUI/Views/Widgets/SheetBody.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

const QString scriptType = QStringLiteral("script");
const QString argsKey = QStringLiteral("args");
const QString configPrefix = QStringLiteral("%CONFIG%/");
const QString scriptNotSaved = QStringLiteral("The script could not be saved.");

QString kindTitle(const QString& type)
{
    static const QHash<QString, QString> titles {
        {QStringLiteral("date"), QStringLiteral("Date/Time")},
        {QStringLiteral("match"), QStringLiteral("Abbreviation")},
        {QStringLiteral("script"), QStringLiteral("Script")},
        {QStringLiteral("shell"), QStringLiteral("Shell Command")},
        {QStringLiteral("choice"), QStringLiteral("Choice Dialog")},
        {QStringLiteral("random"), QStringLiteral("Random Text")},
        {QStringLiteral("clipboard"), QStringLiteral("Clipboard")},
        {QStringLiteral("echo"), QStringLiteral("Text")},
    };
    // A type without an entry still gets a title, such as "Edit Variable".
    return titles.value(type, QStringLiteral("Variable"));
}

// The model's reason for a failed script save, without the words the
// sheet's own sentence already says.
QString saveFailure(const std::optional<QString>& alert)
{
    static const QString modelPrefix = QStringLiteral("The script could not be saved: ");
    if (!alert || alert->isEmpty())
        return scriptNotSaved;
    // An alert "The script could not be saved: disk full" is cut to "disk full", gets its full
    // stop, and ends up as "The script could not be saved. disk full."
    QString reason = alert->startsWith(modelPrefix) ? alert->mid(modelPrefix.size()) : *alert;
    if (!reason.isEmpty() && !reason.endsWith(u'.'))
        reason += u'.';
    return scriptNotSaved + u' ' + reason;
}

} // namespace

// The sheet's copy is made from m_request, because the `request` parameter has already been moved
// from; this relies on m_request being declared before m_variable. The widgets are built from top
// to bottom, and the first refresh() has to wait until they all exist.
VariableSheet::VariableSheet(AppModel& model, VariableRequest request, QSet<QString> takenNames, Save onSave,
                             Remove onRemove, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_request(std::move(request))
    , m_takenNames(std::move(takenNames))
    , m_onSave(std::move(onSave))
    , m_onRemove(std::move(onRemove))
    , m_variable(m_request.variable)
    , m_title(new QLabel(this))
{
    setFont(ViewStyle::font(13));
    setFixedWidth(sheetWidth);
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 20);
    sheet->setSpacing(14);
    // On a short screen the editor scrolls above the buttons.
    auto* body = new SheetBody(QMargins(20, 20, 20, 0), 14, this);
    sheet->addWidget(body, 1);
    QVBoxLayout* layout = body->column();

    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ViewStyle::font(15, QFont::DemiBold));
    m_title->setText(title());
    setWindowTitle(title());
    layout->addWidget(m_title);

    if (formCovers()) {
        // Comes first because the script editor is built with the text and language this loads.
        loadScript();
        m_kindEditor = buildKindEditor();
    } else {
        m_uncoveredNote = ViewStyle::secondaryText(
            QStringLiteral("This variable is written in a way the form doesn't cover. Change it on the YAML tab."), 12,
            this);
        m_kindEditor = m_uncoveredNote;
    }
    layout->addWidget(m_kindEditor);

    auto* nameColumn = new QWidget(this);
    auto* nameLayout = new QVBoxLayout(nameColumn);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(5);
    m_nameField = new QLineEdit(m_variable.name, nameColumn);
    m_nameField->setFont(ViewStyle::monospaced(13));
    m_nameField->setAccessibleName(QStringLiteral("Variable name"));
    // An uncovered variable cannot be saved from here, so its name is shown but not editable.
    m_nameField->setEnabled(formCovers());
    connect(m_nameField, &QLineEdit::textEdited, this, &VariableSheet::setName);
    nameLayout->addWidget(m_nameField);
    m_nameNote = new SheetNote(QString(), Tone::red, nameColumn);
    nameLayout->addWidget(m_nameNote);
    layout->addWidget(new SheetField(QStringLiteral("Variable name"), QStringLiteral("name"), nameColumn, this));

    // The box and both notes start empty; the refresh() at the end fills them.
    m_yamlBox = new YAMLBox(QString(), this);
    m_yamlField = new SheetField(formCovers() ? QStringLiteral("Writes to vars:") : QStringLiteral("Written as:"),
                                 std::nullopt, m_yamlBox, this);
    layout->addWidget(m_yamlField);

    m_errorNote = new SheetNote(QString(), Tone::red, this);
    layout->addWidget(m_errorNote);

    auto* buttons = new QHBoxLayout;
    // An empty std::function tests as false. The button's pointer then stays null, so callers of
    // removeButton() must expect that.
    if (m_onRemove) {
        m_removeButton = new QPushButton(QStringLiteral("Remove"), this);
        // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would
        // take the Enter key. With this off here and on Cancel, Enter stays with the default
        // button.
        m_removeButton->setAutoDefault(false);
        QPalette palette = m_removeButton->palette();
        palette.setColor(QPalette::ButtonText, ViewStyle::red(palette));
        m_removeButton->setPalette(palette);
        connect(m_removeButton, &QPushButton::clicked, this, [this] {
            m_onRemove();
            // Closes with the same result code as a successful save, so the code alone does not
            // tell the caller which of the two happened.
            done(QDialog::Accepted);
        });
        buttons->addWidget(m_removeButton);
    }
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancelButton);
    m_saveButton = new QPushButton(m_request.originalName ? QStringLiteral("Done") : QStringLiteral("Insert"), this);
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &VariableSheet::save);
    buttons->addWidget(m_saveButton);
    buttons->setContentsMargins(20, 0, 20, 0);
    sheet->addLayout(buttons);
    ScreenFit::fitEachShowing(*this);

    // Only now, because firstField() may answer with the name field or the Cancel button, both
    // made above.
    firstField()->setFocus();
    refresh();
}

QString VariableSheet::title() const
{
    return (m_request.originalName ? QStringLiteral("Edit ") : QStringLiteral("Insert ")) + kindTitle(m_variable.type);
}

bool VariableSheet::formCovers() const
{
    const QString& type = m_request.variable.type;
    // Judged on the request, which never changes, so the answer stays the same while the user
    // edits. A new script names no file yet and is covered at once; an existing one must have a
    // reference the model recognises.
    if (type == scriptType)
        return !m_request.originalName || AppModel::scriptReference(m_request.variable).has_value();
    static const QSet<QString> covered {QStringLiteral("date"),   QStringLiteral("match"),
                                        QStringLiteral("shell"),  QStringLiteral("choice"),
                                        QStringLiteral("random"), QStringLiteral("clipboard"),
                                        QStringLiteral("echo")};
    return covered.contains(type);
}

std::optional<QString> VariableSheet::nameProblem() const
{
    if (!SnippetVariable::isValidName(m_variable.name))
        return QStringLiteral("Use only letters, numbers and underscores.");
    // A variable may keep its own name even if the taken names include it. For a new variable the
    // original is absent, which equals no string, so the check below always applies. An invalid
    // name is reported even when it is unchanged.
    if (m_request.originalName == m_variable.name)
        return std::nullopt;
    if (m_takenNames.contains(m_variable.name))
        return QStringLiteral("Another variable has this name.");
    return std::nullopt;
}

// This gates both the default button and the tests. White space alone does not count as a command
// or a script, so a "cmd" of two blanks is incomplete. Text and clipboard variables have no
// condition here: an empty text may be saved.
bool VariableSheet::kindIsComplete() const
{
    const QString& type = m_variable.type;
    if (type == u"date")
        return !paramText(QStringLiteral("format")).isEmpty();
    if (type == u"match")
        return !paramText(QStringLiteral("trigger")).isEmpty();
    if (type == u"shell")
        return !UnicodeText::trimmedWhiteSpace(paramText(QStringLiteral("cmd"))).isEmpty();
    if (type == scriptType)
        return !UnicodeText::trimmedWhiteSpace(m_script).isEmpty();
    if (type == u"choice")
        return !choiceRows().isEmpty();
    if (type == u"random")
        return !stringList(QStringLiteral("choices")).isEmpty();
    return true;
}

SnippetVariable VariableSheet::variableToWrite() const
{
    // A script the form does not cover is returned as it is, so the preview shows its real "args"
    // instead of ones made up here.
    if (m_variable.type != scriptType || !formCovers())
        return m_variable;
    SnippetVariable written = m_variable;
    QList<ParamValue> arguments;
    for (const QString& argument : scriptArgumentPrefix(m_language))
        arguments.append(ParamValue::string(argument));
    // The file comes last, after the language's own arguments: a path "scripts/a.py" is written as
    // "%CONFIG%/scripts/a.py". As refresh() calls this method, the path is asked for on every
    // change, not just at the save.
    arguments.append(ParamValue::string(configPrefix + m_model.scriptPathToWrite(m_language, m_variable)));
    ParamEntry::set(ParamValue::list(arguments), argsKey, written.params);
    return written;
}

void VariableSheet::save()
{
    // The button's state carries the checks made in refresh(), so a direct call to save() obeys
    // the same conditions as a click.
    if (!m_saveButton->isEnabled())
        return;
    // The sheet's own copy is left as it is, so after a refusal the user can go on editing and try
    // again.
    SnippetVariable handed = m_variable;
    if (m_variable.type == scriptType) {
        const std::optional<SnippetVariable> saved
            = m_model.saveScript(m_script, m_language, m_variable, m_loadedScript);
        if (!saved) {
            // The sheet says it, with the model's reason; the model's alert
            // would only say it again behind the sheet.
            const QString message = saveFailure(m_model.alertMessage());
            // Cleared only after its text has gone into the message above.
            m_model.setAlertMessage(std::nullopt);
            setError(message);
            return;
        }
        // The caller is handed the variable the model returned for the saved script. A failed
        // script save never gets as far as the callback.
        handed = *saved;
    }
    // A returned sentence means no; an empty optional means the variable was taken.
    if (const std::optional<QString> refusal = m_onSave(handed)) {
        setError(*refusal);
        return;
    }
    accept();
}

void VariableSheet::loadScript()
{
    if (m_request.variable.type != scriptType)
        return;
    // Without a reference, as for a new script, the language keeps its default. The members are
    // set directly because setLanguage() and setScript() refresh the sheet, whose widgets do not
    // exist yet when the constructor calls this.
    if (const std::optional<ScriptReference> reference = AppModel::scriptReference(m_request.variable))
        m_language = reference->language;
    m_loadedScript = m_model.scriptText(m_request.variable.type, m_request.variable.params);
    // The editor shows a missing text as empty, but m_loadedScript stays unset, so saveScript()
    // still receives the difference.
    m_script = m_loadedScript.value_or(QString());
}

void VariableSheet::setName(const QString& name)
{
    m_variable.name = name;
    // While the user types, the field already holds this text. Setting it again would send the
    // cursor to the end and drop the undo history.
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    refresh();
}

void VariableSheet::setError(const QString& message)
{
    m_error = message;
    refresh();
}

// Works everything out from the current state, so it can be called at any time once the
// constructor has made the widgets, and calling it twice does no harm.
void VariableSheet::refresh()
{
    const std::optional<QString> problem = nameProblem();
    m_nameNote->setText(problem.value_or(QString()));
    m_nameNote->setVisible(problem.has_value());
    m_yamlBox->setText(YAMLPreview::render(variableToWrite()));
    m_errorNote->setText(m_error.value_or(QString()));
    m_errorNote->setVisible(m_error.has_value());
    // An error from an earlier save is not part of this condition, so the save can be tried again.
    m_saveButton->setEnabled(formCovers() && !problem && kindIsComplete());
    // Null for the kinds that cannot be tested.
    if (TestArea* area = testArea())
        area->showState(kindIsComplete(), m_isTesting, m_testOutput);
    // Notes come and go and the preview changes its length, so the height has to follow; the width
    // is fixed. The constructor's call finds the sheet still hidden and skips this.
    if (isVisible())
        adjustSize();
}

} // namespace tavrin
