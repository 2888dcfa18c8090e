#pragma once

#include "SnippetModel/SetInfo.h"
#include "TavrinUI/AffixPreview.h"
#include "TavrinUI/Views/SetInfo/Callout.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

class AppModel;
class GlobalVariablesSection;
class Note;
struct SnippetSet;

// The sheet over the editing window that edits Tavrin's own settings of
// one set: its name, the prefix and suffix every trigger carries, the
// defaults of new items, how its replacements are counted, what Quick
// Search looks at, its global variables and its notes. Everything but the
// global variables, which are written as soon as they change, is kept in
// the sheet until OK saves it in one go; before that OK may ask whether new
// affixes every trigger already has are taken as they are, and whether the
// file takes the new name too. The set is looked up anew on every change,
// so a set that went away meanwhile is never saved.
class SetInfoSheet : public QDialog {
    Q_OBJECT

public:
    SetInfoSheet(AppModel& model, QString setID, QWidget* parent = nullptr);

    const QString& setID() const { return m_setID; }
    // What the fields hold.
    QString name() const;
    const SetInfo& info() const { return m_info; }
    // Why the last save failed; none after none failed.
    const std::optional<QString>& error() const { return m_error; }

    struct CalloutContent {
        QString text;
        Callout::Tint tint;
        bool operator==(const CalloutContent&) const = default;
    };
    // The note under the prefix and suffix: what the change does to the
    // triggers (yellow), or which items stop it (red); none when no
    // trigger changes.
    static std::optional<CalloutContent> calloutFor(const AffixPreview& preview);
    // "Triggers already start with “:”" for a new prefix, "… end with …"
    // for a new suffix alone.
    static QString adoptQuestionTitle(const SetInfo& stored, const SetInfo& typed);

    // What OK does: asks what is still to be decided, else saves and closes,
    // or shows why the save failed.
    void commit();

    QLabel* headerName() const { return m_headerName; }
    QLabel* headerPath() const { return m_headerPath; }
    QLineEdit* nameField() const { return m_nameField; }
    QLabel* nameNote() const { return m_nameNote; }
    QLineEdit* prefixField() const { return m_prefixField; }
    QLineEdit* suffixField() const { return m_suffixField; }
    // Shown while the prefix and suffix change a trigger.
    Callout* affixCallout() const { return m_callout; }
    QComboBox* caseMenu() const { return m_caseMenu; }
    QComboBox* expandMenu() const { return m_expandMenu; }
    QRadioButton* countsAsExpansions() const { return m_countsAsExpansions; }
    QRadioButton* countsAsCorrections() const { return m_countsAsCorrections; }
    QCheckBox* searchesAbbreviations() const { return m_searchesAbbreviations; }
    QCheckBox* searchesExpansions() const { return m_searchesExpansions; }
    QPlainTextEdit* notesEditor() const { return m_notesEditor; }
    GlobalVariablesSection* globalVariables() const { return m_globalVariables; }
    Note* errorNote() const { return m_errorNote; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The question OK asked that is still on screen.
    QMessageBox* question() const;

private:
    const SnippetSet* set() const;
    void load();
    // Redraws what follows from the set, the fields and the preferences.
    void refresh();
    AffixPreview preview() const;

    QWidget* headerSection();
    QWidget* nameSection();
    QWidget* affixSection();
    QWidget* itemDefaultsSection();
    QWidget* countingSection();
    QWidget* searchSection();
    QWidget* notesSection();
    QWidget* footerSection();
    // Puts the fields back to what `m_info` and `m_name` hold.
    void showInfo();
    void affixesEdited();

    // A question over the sheet whose first two buttons answer it; Cancel
    // leaves it undecided.
    void ask(const QString& title, const QString& message, const QString& first, std::function<void()> onFirst,
             const QString& second, std::function<void()> onSecond);
    void askAboutAffixes();
    void askAboutFile(const QString& trimmedName);

    AppModel& m_model;
    const QString m_setID;
    SetInfo m_info;
    bool m_hasLoaded = false;
    std::optional<QString> m_error;
    // None: not asked yet. True: take the affixes as already there.
    std::optional<bool> m_adoptsAffixes;
    // None: not decided yet. True: the file takes the new name.
    std::optional<bool> m_renamesFile;

    QLabel* m_headerName = nullptr;
    QLabel* m_headerPath = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_nameNote = nullptr;
    QLineEdit* m_prefixField = nullptr;
    QLineEdit* m_suffixField = nullptr;
    Callout* m_callout = nullptr;
    QComboBox* m_caseMenu = nullptr;
    QComboBox* m_expandMenu = nullptr;
    QRadioButton* m_countsAsExpansions = nullptr;
    QRadioButton* m_countsAsCorrections = nullptr;
    QCheckBox* m_searchesAbbreviations = nullptr;
    QCheckBox* m_searchesExpansions = nullptr;
    QPlainTextEdit* m_notesEditor = nullptr;
    GlobalVariablesSection* m_globalVariables = nullptr;
    Note* m_errorNote = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPointer<QMessageBox> m_question;
};

} // namespace tavrin
