#pragma once

#include <QWidget>

namespace tavrin {

class ElidedLabel;

// The window's title and, under it, its subtitle, at the leading edge of
// the toolbar: a Linux title bar has room for the title only. Both are cut
// short with "…" when the toolbar is narrow; an empty subtitle leaves the
// title alone, centred.
class WindowHeading : public QWidget {
    Q_OBJECT

public:
    explicit WindowHeading(QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    ElidedLabel* titleLabel() const { return m_title; }
    ElidedLabel* subtitleLabel() const { return m_subtitle; }

private:
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
};

} // namespace tavrin
