#pragma once

#include <QIcon>
#include <QWidget>

namespace tavrin {

struct AppEntry;

// The square picture of an application: its icon, else a symbol drawn
// in white on a rounded square of the secondary colour. Left out for
// screen readers: the texts beside it carry the meaning.
class AppIcon : public QWidget {
    Q_OBJECT

public:
    AppIcon(QIcon icon, QString symbol, int size, QWidget* parent = nullptr);

    // The icon a desktop entry names: a picture by its path, else the
    // theme's icon of that name; null when neither exists.
    static QIcon ofEntry(const AppEntry& entry);

    const QIcon& icon() const { return m_icon; }
    const QString& symbol() const { return m_symbol; }
    void setPicture(QIcon icon, QString symbol);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QString m_symbol;
    const int m_size;
};

} // namespace tavrin
