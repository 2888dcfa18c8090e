#pragma once

#include <QIcon>
#include <QWidget>
#include <optional>

class QLabel;

namespace tavrin {

class AppIcon;
class Tag;

// One row of the Apps window's list: the application's picture, its
// title over a one-line subtitle, and a chip at the trailing edge when
// there is one.
class AppRow : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QIcon icon;
        // Drawn when there is no icon.
        QString symbol;
        QString title;
        QString subtitle;
        std::optional<QString> tag;

        bool operator==(const Content& other) const
        {
            return icon.cacheKey() == other.icon.cacheKey() && symbol == other.symbol && title == other.title
                && subtitle == other.subtitle && tag == other.tag;
        }
    };

    explicit AppRow(Content content, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    // The chip, when the row has one.
    Tag* tag() const { return m_tag; }
    // A selected row's texts take the selection's text colour.
    void setSelected(bool selected);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintTexts();

    Content m_content;
    QLabel* m_title;
    QLabel* m_subtitle;
    Tag* m_tag = nullptr;
    bool m_isSelected = false;
};

} // namespace tavrin
