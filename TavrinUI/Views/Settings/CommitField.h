#pragma once

#include <QLineEdit>
#include <functional>

namespace tavrin {

// A text field that hands over what was typed only on Return or when it
// loses the focus, trimmed of spaces and tabs at both ends, and only when
// that differs from its value; the empty text is handed over like any
// other. A value set from outside shows only while the field has no focus.
class CommitField : public QLineEdit {
    Q_OBJECT

public:
    using Commit = std::function<void(const QString&)>;

    CommitField(const QString& value, const QString& placeholder, int width, Commit commit, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    void setValue(const QString& value);

    // What Return and the loss of focus do.
    void apply();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_value;
    Commit m_commit;
};

} // namespace tavrin
