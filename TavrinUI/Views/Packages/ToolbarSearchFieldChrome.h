#pragma once

#include <QWidget>

namespace tavrin {

// The frame around the search field of the Packages window's toolbar: a
// rounded field background with a thin border around whatever it holds
// (the magnifying glass and the text field).
class ToolbarSearchFieldChrome : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarSearchFieldChrome(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin
