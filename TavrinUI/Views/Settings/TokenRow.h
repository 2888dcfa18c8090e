#pragma once

#include "SnippetModel/EngineOption.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class AppModel;
class ChangedDot;
class FlowLayout;

// The editor of an option that holds a list of tokens (Espanso's word
// separators): one chip per token with a remove button, wrapping over as
// many lines as they need, and a field after them that adds one on Return.
// Invisible tokens show by name, and four of them are typed by name. Every
// change writes the whole list; while the key is not written the list is
// Espanso's default, so the first change writes the defaults with it.
class TokenRow : public QWidget {
    Q_OBJECT

public:
    TokenRow(AppModel& model, EngineOption option, QWidget* parent = nullptr);

    // The token the typed text stands for: "space", "tab", "return" and
    // "newline" in any letter case, else the text trimmed of horizontal
    // white space (a text of white space alone is one blank); none for
    // nothing typed.
    static std::optional<QString> tokenFromTyped(const QString& typed);

    // The tokens the chips show: the file's list, else Espanso's default.
    QStringList currentTokens() const;
    void addToken();
    void removeToken(int position);

    QLineEdit* addField() const { return m_addField; }
    QPushButton* resetButton() const { return m_reset; }
    ChangedDot* dot() const { return m_dot; }
    // The chips' texts, in order.
    QStringList chipTexts() const;

    void refresh();

private:
    AppModel& m_model;
    const EngineOption m_option;
    ChangedDot* m_dot;
    QPushButton* m_reset;
    QWidget* m_box;
    FlowLayout* m_flow;
    QLineEdit* m_addField;
    QList<QWidget*> m_chips;
};

} // namespace tavrin
