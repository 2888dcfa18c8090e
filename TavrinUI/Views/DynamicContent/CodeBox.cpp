/*
 * A fixed-height code editor that reports the user's edits but not text set through setText, which
 * m_isSetting marks.
 */
#include "TavrinUI/Views/DynamicContent/CodeBox.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

namespace tavrin {

CodeBox::CodeBox(const QString& text, int height, Change onChange, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_onChange(std::move(onChange))
{
    setFont(ViewStyle::monospaced(12));
    setFixedHeight(height);
    setTabChangesFocus(true);
    document()->setDocumentMargin(4);
    setPlainText(text);
    // Connected after the initial text is set, so construction reports no change.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_isSetting && m_onChange)
            m_onChange(toPlainText());
    });
}

void CodeBox::setText(const QString& text)
{
    // Equal text is skipped to keep the cursor and undo history.
    if (text == toPlainText())
        return;
    m_isSetting = true;
    setPlainText(text);
    m_isSetting = false;
}

} // namespace tavrin
