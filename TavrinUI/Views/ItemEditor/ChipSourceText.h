#pragma once

#include <QString>

class QTextDocument;

namespace tavrin {

class ChangedRange;

// The expansion text of a chip document, kept whole beside it. Each block
// remembers the length of its own part of the text (the break in front of
// it and its characters, chips written as their source) in its user state,
// so that after a change only the blocks the change touched are serialised
// again and put in where their old text was.
class ChipSourceText {
public:
    const QString& text() const { return m_text; }

    // Serialises the whole document, as after a load.
    void reset(const QTextDocument& document);
    // Takes in what changed within the range since the text was last brought
    // up to date; the blocks outside it must be as they were then.
    void update(const QTextDocument& document, const ChangedRange& changed);

private:
    QString m_text;
};

} // namespace tavrin
