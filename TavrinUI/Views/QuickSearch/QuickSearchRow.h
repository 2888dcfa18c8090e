#pragma once

#include "SnippetModel/QuickSearchItem.h"

#include <QWidget>
#include <optional>

namespace tavrin {

// One result of Quick Search: the abbreviation in its box, the title over
// the preview (or the preview alone), the set's name at the end; on the
// accent colour while selected. A row that can't be inserted (a regular
// expression) is dimmed unless selected, and says why in its tooltip.
// Every text is drawn as plain text, whatever markup it holds.
class QuickSearchRow : public QWidget {
    Q_OBJECT

public:
    explicit QuickSearchRow(QWidget* parent = nullptr);

    // The panel makes its rows once and gives them items as results come.
    void setItem(const QuickSearchItem& item, bool isSelected);
    const std::optional<QuickSearchItem>& item() const { return m_item; }
    bool isSelected() const { return m_isSelected; }
    bool isDimmed() const { return m_item && !m_item->plan && !m_isSelected; }

    QSize sizeHint() const override;

    static inline const QString patternToolTip =
        QStringLiteral("Regular expressions can only be opened, not inserted.");

Q_SIGNALS:
    void clicked();
    void doubleClicked(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::optional<QuickSearchItem> m_item;
    bool m_isSelected = false;
};

} // namespace tavrin
