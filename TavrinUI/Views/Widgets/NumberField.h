#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

namespace tavrin {

// A field for a whole number within a range that hands over what was typed
// only on Return or when it loses the focus: trimmed of spaces and tabs,
// read as a decimal integer with an optional sign and clamped into the
// range. Text that is no such number brings the value back and hands over
// nothing; an emptied field hands over none, once. A value set from outside
// shows only while the field has no focus, so typing is never overwritten.
class NumberField : public QLineEdit {
    Q_OBJECT

public:
    struct Range {
        qint64 lowest;
        qint64 highest;
    };
    using Commit = std::function<void(std::optional<qint64>)>;

    NumberField(std::optional<qint64> value, Range range, const QString& placeholder, Commit commit,
                QWidget* parent = nullptr);

    std::optional<qint64> value() const { return m_value; }
    void setValue(std::optional<qint64> value);
    void setRange(Range range) { m_range = range; }

    // What Return and the loss of focus do.
    void apply();

    // "+7" and "-3" read as numbers; "1.5", "1e3", "٣" and an overflow don't.
    static std::optional<qint64> parse(const QString& trimmed);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();

    std::optional<qint64> m_value;
    Range m_range;
    Commit m_commit;
};

} // namespace tavrin
