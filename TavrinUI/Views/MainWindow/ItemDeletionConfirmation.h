#pragma once

#include <QMessageBox>

namespace tavrin {

class AppModel;

// The question before the selected item is deleted: "Delete “;addr”?",
// which file it is removed from and that this can be undone. "Delete"
// deletes it through the model; either button closes the question.
class ItemDeletionConfirmation : public QMessageBox {
    Q_OBJECT

public:
    ItemDeletionConfirmation(AppModel& model, QWidget* parent = nullptr);

    // For the item selected now.
    static QString titleFor(const AppModel& model);
    static QString messageFor(const AppModel& model);

    QAbstractButton* deleteButton() const { return m_delete; }
    QAbstractButton* cancelButton() const { return m_cancel; }

private:
    QAbstractButton* m_delete;
    QAbstractButton* m_cancel;
};

} // namespace tavrin
