/*
 * Builds a small dialog that asks for a name and passes it to the model. One boolean, fixed at
 * construction, picks the title, the message and the kind of set asked for. Each change of the
 * field both re-checks the Create button and goes out through nameEdited. The set is created in
 * the handler for accepted, after the dialog has closed itself; cancelling only rejects.
 */
#include "TavrinUI/Views/MainWindow/NewSetPrompt.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

NewSetPrompt::NewSetPrompt(AppModel& model, bool holdsRegularExpressions, const QString& name, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_holdsRegularExpressions(holdsRegularExpressions)
{
    setWindowTitle(titleFor(holdsRegularExpressions));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    auto* title = new QLabel(titleFor(holdsRegularExpressions));
    title->setFont(ViewStyle::font(13, QFont::DemiBold));
    column->addWidget(title);
    auto* message = new QLabel(messageFor(holdsRegularExpressions));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    column->addWidget(message);
    m_name = new QLineEdit(name);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setMinimumWidth(280);
    column->addWidget(m_name);

    auto* buttons = new QDialogButtonBox;
    m_create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_create->setDefault(true);
    column->addWidget(buttons);

    const auto offerCreate = [this] { m_create->setEnabled(!UnicodeText::trimmedSpaces(m_name->text()).isEmpty()); };
    // Run once by hand, because the field got its first text before textChanged was connected.
    // Without this an empty starting name would leave Create enabled.
    offerCreate();
    connect(m_name, &QLineEdit::textChanged, this, offerCreate);
    connect(m_name, &QLineEdit::textChanged, this, &NewSetPrompt::nameEdited);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_create->isEnabled())
            return;
        // The text is taken before accept() ends the dialog, and the model is called last, so
        // whatever it shows comes after this dialog is hidden. Members are still read after
        // accept(), so a slot that runs on acceptance must not delete the dialog at once.
        const QString typed = m_name->text();
        accept();
        m_model.createSet(typed, m_holdsRegularExpressions);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString NewSetPrompt::titleFor(bool holdsRegularExpressions)
{
    return holdsRegularExpressions ? QStringLiteral("New Regular Expression Set") : QStringLiteral("New Abbreviation Set");
}

QString NewSetPrompt::messageFor(bool holdsRegularExpressions)
{
    return holdsRegularExpressions
               ? QStringLiteral("Its rules expand text that matches a pattern. The set is saved as a new file in the match folder.")
               : QStringLiteral("The set is saved as a new file in the match folder.");
}

} // namespace tavrin
