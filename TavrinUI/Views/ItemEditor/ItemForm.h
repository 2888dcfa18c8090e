#pragma once

#include "SnippetModel/Snippet.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tavrin {

class AppModel;
class ConflictBanner;
class ExpansionSection;
class Field;
class Note;
class RegexPatternNotes;
class RegexTester;
class TokenField;

// The Editor tab: one item's trigger or pattern, case handling, when it
// expands, description, expansion and rarer options, read from the model's
// draft and trigger form and changed only through the model. Typing is
// saved by the model's autosave, Return in the trigger or description at
// once; pickers, toggles and token lists save right after each change.
class ItemForm : public QWidget {
    Q_OBJECT

public:
    explicit ItemForm(AppModel& model, QWidget* parent = nullptr);

    // The item the pane shows; the form follows the model from then on.
    void setItem(const Snippet& item);
    void refresh();

    // The prefix and suffix shown around the trigger: those of the item's
    // set while the trigger form carries them, else empty.
    struct Affixes {
        QString prefix;
        QString suffix;
    };
    Affixes setAffixes() const;
    // The notes under the trigger that apply, in their order.
    QList<Note*> shownTriggerNotes() const;

    ConflictBanner* conflictBanner() const { return m_banner; }
    Note* blockReason() const { return m_blockReason; }
    QWidget* basicFields() const { return m_basic; }
    Field* triggerFieldRow() const { return m_triggerRow; }
    QLineEdit* triggerField() const { return m_trigger; }
    QLabel* prefixLabel() const { return m_prefix; }
    QLabel* suffixLabel() const { return m_suffix; }
    RegexPatternNotes* patternNotes() const { return m_patternNotes; }
    QWidget* caseAndExpand() const { return m_caseAndExpand; }
    QComboBox* casePicker() const { return m_case; }
    QComboBox* expandPicker() const { return m_expand; }
    QLineEdit* descriptionField() const { return m_description; }
    // The part of the form that holds the expansion.
    QWidget* expansionSlot() const { return m_expansionSlot; }
    ExpansionSection* expansionSection() const { return m_expansion; }
    RegexTester* tester() const { return m_tester; }
    QToolButton* advancedToggle() const { return m_advancedToggle; }
    QWidget* advancedFields() const { return m_advanced; }
    QWidget* aliasesAndInsertMode() const { return m_aliasesRow; }
    TokenField* aliasesField() const { return m_aliases; }
    QComboBox* insertModePicker() const { return m_insertMode; }
    TokenField* searchTermsField() const { return m_searchTerms; }
    QCheckBox* capitalizeToggle() const { return m_capitalize; }
    QCheckBox* paragraphToggle() const { return m_paragraph; }

private:
    void buildBasicFields(QVBoxLayout* layout);
    void buildAdvancedFields();
    void refreshTriggerNotes();
    void refreshAdvanced();
    // A picker, toggle or token change: into the draft and saved at once.
    void applyAndSave(const std::function<void()>& change);

    AppModel& m_model;
    std::optional<Snippet> m_item;

    ConflictBanner* m_banner;
    Note* m_blockReason;
    QWidget* m_basic;
    Field* m_triggerRow;
    QLabel* m_prefix;
    QLineEdit* m_trigger;
    QLabel* m_suffix;
    Note* m_affixNote;
    Note* m_caseNote;
    Note* m_problemNote;
    Note* m_sharedNote;
    RegexPatternNotes* m_patternNotes;
    QWidget* m_caseAndExpand;
    QComboBox* m_case;
    QComboBox* m_expand;
    QLineEdit* m_description;
    QWidget* m_expansionSlot;
    ExpansionSection* m_expansion;
    RegexTester* m_tester;
    QToolButton* m_advancedToggle;
    QWidget* m_advanced;
    QWidget* m_aliasesRow;
    TokenField* m_aliases;
    QComboBox* m_insertMode;
    TokenField* m_searchTerms;
    QCheckBox* m_capitalize;
    QCheckBox* m_paragraph;
};

} // namespace tavrin
