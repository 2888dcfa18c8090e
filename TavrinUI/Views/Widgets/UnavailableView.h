#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tavrin {

// Stands in the place of content there is none of, and says why: a symbol,
// a title, a description and at most one button, centred.
class UnavailableView : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString title;
        QString symbol; // a name symbolIcon knows
        QString description;
        // No title: no button.
        QString actionTitle;
        std::function<void()> action;
    };

    explicit UnavailableView(QWidget* parent = nullptr);

    void setContent(Content content);
    const Content& content() const { return m_content; }

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    // Hidden while the content has no action.
    QPushButton* actionButton() const { return m_button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The symbol in the colours of the palette of the moment.
    void showSymbol();

    Content m_content;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_description;
    QPushButton* m_button;
};

} // namespace tavrin
