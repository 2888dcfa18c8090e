/*
 * Stacks a language picker, a code box, a test area and a note in one column and passes the user's
 * input to the owner's callbacks. Languages travel as positions in allScriptLanguages(): the
 * picker's titles are made in that order, and a chosen index is looked up in the same list. The
 * note follows the language, whether it is picked here or set through setLanguage().
 */
#include "TavrinUI/Views/DynamicContent/ScriptEditor.h"

#include "TavrinUI/Views/DynamicContent/CodeBox.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/TestArea.h"
#include "TavrinUI/Views/Widgets/SegmentedButtons.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Keeps the order of allScriptLanguages(), because the picker reports only an index and the title
// at index 1 must belong to the language at index 1.
QStringList languageNames()
{
    QStringList names;
    for (ScriptLanguage language : allScriptLanguages())
        names.append(scriptLanguageName(language));
    return names;
}

} // namespace

ScriptEditor::ScriptEditor(const QString& script, ScriptLanguage language,
                           std::function<void(const QString&)> onScript, std::function<void(ScriptLanguage)> onLanguage,
                           std::function<void()> onTest, QWidget* parent)
    : QWidget(parent)
    , m_script(new CodeBox(script, scriptHeight, std::move(onScript), this))
    , m_testArea(new TestArea(std::move(onTest), this))
    , m_note(ViewStyle::secondaryText(keptNote(language), 11, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // m_note already exists at this point, so the callback can write to it.
    m_language = new SegmentedButtons(languageNames(), int(allScriptLanguages().indexOf(language)),
                                      [this, onLanguage = std::move(onLanguage)](int index) {
                                          const ScriptLanguage chosen = allScriptLanguages().value(index);
                                          m_note->setText(keptNote(chosen));
                                          // Called without a check, so the owner must pass a
                                          // function that is not empty.
                                          onLanguage(chosen);
                                      }, this);
    m_language->setAccessibleName(QStringLiteral("Language"));
    // The row becomes the parent of the picker, which was created as a child of the editor.
    layout->addWidget(new SheetField(QStringLiteral("Language"), QStringLiteral("args"), m_language, this));

    m_script->setAccessibleName(QStringLiteral("Script"));
    layout->addWidget(new SheetField(QStringLiteral("Script · what it returns is inserted"), std::nullopt, m_script, this));
    layout->addWidget(m_testArea);

    layout->addWidget(m_note);
}

void ScriptEditor::setScript(const QString& script)
{
    m_script->setText(script);
}

// Sets the note itself, so its text is right whether or not setChecked() runs the picker's
// callback.
void ScriptEditor::setLanguage(ScriptLanguage language)
{
    m_language->setChecked(int(allScriptLanguages().indexOf(language)));
    m_note->setText(keptNote(language));
}

// Names only the first element of the language's argument prefix, which must therefore not be an
// empty list.
QString ScriptEditor::keptNote(ScriptLanguage language)
{
    return QStringLiteral("The script is kept as a file in the Espanso folder's scripts folder and runs with ")
           + scriptArgumentPrefix(language).constFirst() + QStringLiteral(".");
}

} // namespace tavrin
