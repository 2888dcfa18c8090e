#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

namespace tavrin {

// A narrow field for a whole number of any sign, in the integer format of
// the current locale with a plus sign before positive numbers ("+3", "0",
// "-2"). What was typed is handed over on Return or when the field loses
// the focus, and only when it reads as a whole number in that format;
// other text brings the value back. No bounds of its own.
class SignedNumberField : public QLineEdit {
    Q_OBJECT

public:
    using Commit = std::function<void(qint64)>;

    SignedNumberField(qint64 value, const QString& label, Commit commit, QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    // A value from outside shows only while the field has no focus.
    void setValue(qint64 value);

    // Without a commit (none at all), what is typed is never handed over.
    void setCommit(Commit commit) { m_commit = std::move(commit); }

    // What Return and the loss of focus do.
    void apply();

    static QString shown(qint64 value, const QLocale& locale);
    static std::optional<qint64> parse(const QString& text, const QLocale& locale);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showValue();

    qint64 m_value;
    Commit m_commit;
};

} // namespace tavrin
