#pragma once

#include <QPlainTextEdit>

namespace tavrin {

// The plain text area YAML is typed into: monospaced, no automatic
// changes, on the text background inside a thin rounded frame. It checks
// and commits nothing; its owner reads the text.
//
// A text document keeps no difference between line endings and turns
// no-break spaces into plain ones on the way out, so the text is read
// line by line and joined with the line ending of the text it was given;
// until it is edited, it gives back exactly that text.
class YAMLEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit YAMLEditor(QWidget* parent = nullptr);

    // Replaces the text only when it differs, so the caret stays put.
    void showText(const QString& text);
    QString text() const;

private:
    QString shownText() const;

    QString m_given;
    QString m_givenAsShown;
    QString m_lineEnding = QStringLiteral("\n");
};

} // namespace tavrin
