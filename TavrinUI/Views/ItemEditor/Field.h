#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrin {

class FieldLabel;

// A titled row of the item form: the title above its content, as wide as
// the form. Screen readers get the title as the row's name.
class Field : public QWidget {
    Q_OBJECT

public:
    explicit Field(const QString& title, QWidget* parent = nullptr);

    // Adds a widget below the title and those added before it.
    void addContent(QWidget* content);
    void setTitle(const QString& title);
    FieldLabel* label() const { return m_label; }

private:
    FieldLabel* m_label;
    QVBoxLayout* m_layout;
};

} // namespace tavrin
