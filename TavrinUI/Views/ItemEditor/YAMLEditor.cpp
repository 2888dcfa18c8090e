#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QSignalBlocker>
#include <QTextBlock>

namespace tavrin {

namespace {

// The text's first line ending; a line feed when it has none.
QString lineEndingOf(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return QStringLiteral("\n");
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

} // namespace

YAMLEditor::YAMLEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(ViewStyle::monospaced(12));
    setAccessibleName(QStringLiteral("YAML"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(base); border: 1px solid palette(mid); "
                                 "border-radius: 6px; padding: 6px; }"));
    // Tab moves the focus on, as in every other field; YAML indents with spaces.
    setTabChangesFocus(true);
}

void YAMLEditor::showText(const QString& text)
{
    if (text == this->text())
        return;
    {
        // Readers of textChanged see the new text as given, not as shown.
        const QSignalBlocker quiet(this);
        m_lineEnding = lineEndingOf(text);
        setPlainText(text);
        m_given = text;
        m_givenAsShown = shownText();
    }
    Q_EMIT textChanged();
}

QString YAMLEditor::text() const
{
    const QString shown = shownText();
    return shown == m_givenAsShown ? m_given : shown;
}

QString YAMLEditor::shownText() const
{
    QString joined;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            joined += m_lineEnding;
        joined += block.text();
    }
    return joined;
}

} // namespace tavrin
