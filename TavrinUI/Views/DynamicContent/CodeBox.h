#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace tavrin {

// A fixed-height code editor in a fixed-width font that hands its text
// over at every keystroke.
class CodeBox : public QPlainTextEdit {
    Q_OBJECT

public:
    using Change = std::function<void(const QString&)>;

    CodeBox(const QString& text, int height, Change onChange, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // A text from outside; the caret stays when it is the text shown.
    void setText(const QString& text);

private:
    Change m_onChange;
    bool m_isSetting = false;
};

} // namespace tavrin
