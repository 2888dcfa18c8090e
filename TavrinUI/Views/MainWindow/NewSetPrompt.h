#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tavrin {

class AppModel;

// The question for the name of a new set, of abbreviations or of regular
// expressions. "Create" hands the name to the model exactly as typed (the
// model trims it and reports a failure in its alert) and is offered only
// while the name holds more than spaces and tabs.
class NewSetPrompt : public QDialog {
    Q_OBJECT

public:
    NewSetPrompt(AppModel& model, bool holdsRegularExpressions, const QString& name, QWidget* parent = nullptr);

    static QString titleFor(bool holdsRegularExpressions);
    static QString messageFor(bool holdsRegularExpressions);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // The name as typed, at every change.
    void nameEdited(const QString& name);

private:
    AppModel& m_model;
    bool m_holdsRegularExpressions;
    QLineEdit* m_name;
    QPushButton* m_create;
    QPushButton* m_cancel;
};

} // namespace tavrin
