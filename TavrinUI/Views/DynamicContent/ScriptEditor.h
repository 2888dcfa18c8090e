#pragma once

#include "TavrinUI/ScriptLanguage.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace tavrin {

class CodeBox;
class SegmentedButtons;
class TestArea;

// The editor of a "script" variable: the language, the script's text, the
// test area that runs it, and where the script is kept. Every edit of the
// text and every change of language is handed over.
class ScriptEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr int scriptHeight = 130;

    ScriptEditor(const QString& script, ScriptLanguage language, std::function<void(const QString&)> onScript,
                 std::function<void(ScriptLanguage)> onLanguage, std::function<void()> onTest,
                 QWidget* parent = nullptr);

    // The text and language from outside, when the script's file is read.
    void setScript(const QString& script);
    void setLanguage(ScriptLanguage language);

    // "The script is kept … and runs with python3."
    static QString keptNote(ScriptLanguage language);

    SegmentedButtons* languagePicker() const { return m_language; }
    CodeBox* scriptBox() const { return m_script; }
    TestArea* testArea() const { return m_testArea; }
    QLabel* note() const { return m_note; }

private:
    SegmentedButtons* m_language;
    CodeBox* m_script;
    TestArea* m_testArea;
    QLabel* m_note;
};

} // namespace tavrin
