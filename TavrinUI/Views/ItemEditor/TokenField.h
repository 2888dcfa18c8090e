#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace tavrin {

// Edits a list of short texts (aliases, search terms) as a row of chips
// above an entry field. The owner keeps the list: the field hands every
// change to onChange as the whole new list and shows what it is given back.
// Disabled, it only shows the list: the chips without their remove
// buttons, no entry, and "None" for an empty list.
class TokenField : public QWidget {
    Q_OBJECT

public:
    // `monospaced`: tokens and entry in the fixed-width font, and the entry
    // taken exactly as typed; otherwise surrounding spaces and tabs go.
    TokenField(const QString& prompt, bool monospaced, std::function<void(const QStringList&)> onChange,
               QWidget* parent = nullptr);

    const QStringList& tokens() const { return m_tokens; }
    void setTokens(const QStringList& tokens);

    // Return in the entry: the entry joins the end of the list, unless it
    // is empty or already there (canonically equal), and is cleared.
    void add();
    // A chip's remove button: the list without the token at that position.
    void remove(qsizetype position);

    QLineEdit* entry() const { return m_entry; }
    // The chips' scroll area, hidden while there are no tokens.
    QScrollArea* chipRow() const { return m_chipRow; }
    QList<QToolButton*> removeButtons() const;
    // "None", shown while the field is disabled and the list is empty.
    QLabel* noneLabel() const { return m_none; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Shows what edits the list only while the field is enabled.
    void showEditing();
    QWidget* makeChip(const QString& token, qsizetype position);

    QStringList m_tokens;
    bool m_monospaced;
    std::function<void(const QStringList&)> m_onChange;
    QScrollArea* m_chipRow;
    QWidget* m_chips;
    QHBoxLayout* m_chipLayout;
    QLineEdit* m_entry;
    QLabel* m_none;
};

} // namespace tavrin
