#pragma once

#include <QLayout>
#include <QList>
#include <QSize>
#include <limits>

namespace tavrin {

// Lays its items out left to right at the size each asks for, wrapping to a
// new row, `spacing` below, whenever the next item would end beyond the
// width; items of one row are centred on its height. It takes the whole
// width it is given and is as tall as its rows. Nothing is cached: the rows
// are worked out again for every size question and every placement.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    struct Placed {
        int index;
        int x;
        QSize size;
        bool operator==(const Placed&) const = default;
    };
    struct Row {
        QList<Placed> items;
        int y = 0;
        int height = 0; // of its tallest item
        int width = 0;  // the right edge of its last item
        bool operator==(const Row&) const = default;
    };

    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The rows for items of these sizes, in order, within the width: an
    // item that ends exactly at the width stays on the row, and one wider
    // than the width sits alone on its row. Always at least one row.
    static QList<Row> rows(const QList<QSize>& sizes, int spacing, int maxWidth = std::numeric_limits<int>::max());

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    int spacing() const override { return m_spacing; }
    void setSpacing(int spacing) override { m_spacing = spacing; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Everything on one row.
    QSize sizeHint() const override;
    // The widest item.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSize> itemSizes() const;
    static int height(const QList<Row>& rows);

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

} // namespace tavrin
