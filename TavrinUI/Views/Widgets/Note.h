#pragma once

#include "TavrinUI/Views/Widgets/Tone.h"

#include <QWidget>

class QLabel;

namespace tavrin {

// One coloured note: a symbol before a text that wraps onto as many lines
// as it needs, both in the note's colour, in the small font.
class Note : public QWidget {
    Q_OBJECT

public:
    explicit Note(QWidget* parent = nullptr);
    Note(const QString& text, const QString& symbol, Tone tone, QWidget* parent = nullptr);

    void setContent(const QString& text, const QString& symbol, Tone tone);
    QString text() const;
    const QString& symbol() const { return m_symbol; }
    Tone tone() const { return m_tone; }
    QLabel* textLabel() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paint();

    QLabel* m_icon;
    QLabel* m_text;
    QString m_symbol;
    Tone m_tone = Tone::secondary;
    int m_fontSize = 11;
};

} // namespace tavrin
