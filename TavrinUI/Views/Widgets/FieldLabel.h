#pragma once

#include <QLabel>

namespace tavrin {

// The title of a row of the item form: small, semibold, secondary.
class FieldLabel : public QLabel {
    Q_OBJECT

public:
    explicit FieldLabel(const QString& title, QWidget* parent = nullptr);
};

} // namespace tavrin
