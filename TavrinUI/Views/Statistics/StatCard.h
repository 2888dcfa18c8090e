#pragma once

#include <QFrame>

class QLabel;

namespace tavrin {

// One figure of the Statistics window: a title, the value (formatted by the
// caller) and a note, on a rounded card that takes the width it is given.
class StatCard : public QFrame {
    Q_OBJECT

public:
    StatCard(const QString& title, const QString& note, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setNote(const QString& note);
    QString value() const;
    QString note() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_value = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace tavrin
