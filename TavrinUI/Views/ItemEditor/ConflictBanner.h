#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace tavrin {

class Note;

// Says that another program changed the item's file while it had unsaved
// changes, and offers the two ways out: keep the typed version, or load
// the one on disk.
class ConflictBanner : public QWidget {
    Q_OBJECT

public:
    ConflictBanner(std::function<void()> keepMine, std::function<void()> loadFromDisk, QWidget* parent = nullptr);

    Note* message() const { return m_message; }
    QPushButton* keepMineButton() const { return m_keepMine; }
    QPushButton* loadFromDiskButton() const { return m_loadFromDisk; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Note* m_message;
    QPushButton* m_keepMine;
    QPushButton* m_loadFromDisk;
};

} // namespace tavrin
