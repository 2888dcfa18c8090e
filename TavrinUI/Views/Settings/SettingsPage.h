#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tavrin {

// One tab of the Settings window: its content stacked in a scrolling area,
// 12 pixels apart inside a 20-pixel margin, and under it, fixed, an
// optional footer in small secondary text.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPage(const std::optional<QString>& footer = std::nullopt, QWidget* parent = nullptr);

    // Appends to the content, in order.
    void addContent(QWidget* widget);
    QLabel* footer() const { return m_footer; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

    // Takes the focus from a field inside the widget, so that the field
    // commits what was typed: called as a window or page goes away, while
    // the rows and pages that take the write are still whole.
    static void releaseFocus(QWidget& widget);

private:
    QScrollArea* m_scrollArea;
    QVBoxLayout* m_content;
    QLabel* m_footer = nullptr;
};

} // namespace tavrin
