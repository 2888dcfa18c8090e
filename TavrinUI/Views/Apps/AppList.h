#pragma once

#include <QListWidget>
#include <QUrl>
#include <functional>

namespace tavrin {

// The list of the Apps window: one row per entry, files dropped from the
// file manager handed on (the drop counts when the handler takes one), and
// a row's menu asked for by the mouse or the keyboard's menu key.
class AppList : public QListWidget {
    Q_OBJECT

public:
    // What a drop of files does; true when it took any.
    using DropHandler = std::function<bool(const QList<QUrl>& urls)>;

    explicit AppList(DropHandler onDrop, QWidget* parent = nullptr);

Q_SIGNALS:
    // The menu of the row at the point, on the screen.
    void menuRequested(QListWidgetItem* row, const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QStringList mimeTypes() const override;

private:
    DropHandler m_onDrop;
};

} // namespace tavrin
