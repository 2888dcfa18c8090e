#pragma once

#include <QToolButton>

namespace tavrin {

// The borderless minus button beside a row of an editable list, announced
// as "Remove " followed by what the row shows.
class RemoveButton : public QToolButton {
    Q_OBJECT

public:
    explicit RemoveButton(const QString& rowText, QWidget* parent = nullptr);

    void setRowText(const QString& rowText);
};

} // namespace tavrin
