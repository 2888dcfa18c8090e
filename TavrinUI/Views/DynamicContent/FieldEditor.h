#pragma once

#include "SnippetModel/FormField.h"
#include "TavrinUI/Views/DynamicContent/FieldRequest.h"

#include <QDialog>
#include <QSet>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class StringList;
class Tag;

// The panel in which one field of an item's form is defined: its name,
// label and the settings of its kind. It works on its own copy of the field
// and hands the finished field to `onSave` only from its default button;
// closing it any other way discards the copy.
class FieldEditor : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<void(const FormField&)>;
    using Remove = std::function<void()>;

    // `takenNames` holds the form's field names, the edited one's included;
    // without `onRemove` the panel offers no "Remove Field".
    FieldEditor(FieldRequest request, QSet<QString> takenNames, bool supportsSeveralChoices, Save onSave,
                Remove onRemove = {}, QWidget* parent = nullptr);

    const FormField& field() const { return m_field; }
    const FieldRequest& request() const { return m_request; }
    // The name's problem as a sentence, or none.
    std::optional<QString> validationMessage() const;

    // The default button: for a pop-up menu a default that is no longer
    // among the values is cleared, then the field is handed over.
    void save();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* labelField() const { return m_label; }
    QLabel* validationLabel() const { return m_validation; }
    StringList* valuesList() const { return m_values; }
    QComboBox* defaultMenu() const { return m_defaultMenu; }
    QLineEdit* defaultField() const { return m_defaultText; }
    QLineEdit* separatorField() const { return m_separator; }
    QLabel* listNote() const { return m_listNote; }
    QPushButton* defaultButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* removeButton() const { return m_remove; }
    // "One"/"Several" for a pop-up menu, "Single"/"Multi-line" for a text field.
    QPushButton* segment(const QString& title) const;

private:
    bool isPopUp() const { return m_field.kind != FormField::Kind::text; }
    void addRow(const QString& title, QWidget* control, const std::optional<QString>& tag,
                Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter);
    QWidget* segmented(const QStringList& titles, int checked, std::function<void(int)> choose);
    void buildPopUpRows();
    void buildTextRows();
    void fillDefaultMenu();
    void refresh();

    const FieldRequest m_request;
    const QSet<QString> m_takenNames;
    const bool m_supportsSeveralChoices;
    Save m_onSave;
    Remove m_onRemove;
    FormField m_field;

    QLabel* m_title;
    QGridLayout* m_grid;
    QLineEdit* m_name;
    QLabel* m_validation;
    QLineEdit* m_label = nullptr;
    bool m_labelFollowsName = false;
    StringList* m_values = nullptr;
    QComboBox* m_defaultMenu = nullptr;
    QLineEdit* m_defaultText = nullptr;
    QList<QWidget*> m_separatorRow;
    QLineEdit* m_separator = nullptr;
    Tag* m_kindTag = nullptr;
    QLabel* m_listNote;
    QPushButton* m_remove = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_saveButton;
    QList<QPushButton*> m_segments;
};

} // namespace tavrin
