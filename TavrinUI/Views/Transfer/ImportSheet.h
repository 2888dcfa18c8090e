#pragma once

#include "SnippetModel/SnippetImport.h"
#include "TavrinUI/PendingImport.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tavrin {

class AppModel;
class ImportPreviewModel;
class TransferDialogs;

// The sheet that shows what a pending import holds and asks for the new
// set's name. The file's text is parsed when the sheet opens and again only
// when the header switch changes, never per keystroke in the name field.
// "Import" asks the model to create the set; a successful import ends the
// pending import, and the window that shows the sheet then closes it.
class ImportSheet : public QDialog {
    Q_OBJECT

public:
    ImportSheet(AppModel& model, PendingImport pending, QWidget* parent = nullptr);

    // Asks for a file and reads it into the model's pending import.
    static void chooseFile(AppModel& model, TransferDialogs& dialogs, QWidget* parent);

    // "3 abbreviations, separated by commas." and, when rows were left
    // out, why.
    static QString summary(const SnippetImport& import);

    const PendingImport& pending() const { return m_pending; }
    const SnippetImport& currentImport() const { return m_import; }
    QLineEdit* nameField() const { return m_name; }
    QCheckBox* headerToggle() const { return m_header; }
    QLabel* summaryLabel() const { return m_summary; }
    QTreeView* preview() const { return m_preview; }
    // "and 1 more", "Nothing in this file can be imported.", or hidden.
    QLabel* trailingLine() const { return m_trailing; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void parse();
    void updateImportButton();
    void performImport();

    AppModel& m_model;
    const PendingImport m_pending;
    // None: the reader decides whether the first record names the columns.
    std::optional<bool> m_hasHeader;
    SnippetImport m_import;
    QLabel* m_summary;
    QLineEdit* m_name;
    QCheckBox* m_header;
    ImportPreviewModel* m_rows;
    QTreeView* m_preview;
    QLabel* m_trailing;
    QPushButton* m_cancelButton;
    QPushButton* m_importButton;
};

} // namespace tavrin
