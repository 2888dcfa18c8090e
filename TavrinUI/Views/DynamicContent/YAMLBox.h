#pragma once

#include <QTextEdit>

namespace tavrin {

// Read-only YAML in a fixed-width font, selectable: as tall as its text up
// to `maximumBoxHeight`, scrolling beyond that.
class YAMLBox : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumBoxHeight = 130;

    explicit YAMLBox(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};

} // namespace tavrin
