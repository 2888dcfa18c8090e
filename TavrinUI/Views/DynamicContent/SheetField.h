#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QHBoxLayout;

namespace tavrin {

class Tag;

// A titled row of a sheet: a small secondary title with, at the far end,
// the YAML key the row writes as a tag, and the row's content under it.
class SheetField : public QWidget {
    Q_OBJECT

public:
    SheetField(const QString& title, const std::optional<QString>& tag, QWidget* content, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // The tag's text; none when the row shows no tag.
    std::optional<QString> tag() const;
    void setTag(const std::optional<QString>& tag);
    QWidget* content() const { return m_content; }

private:
    QLabel* m_title;
    QHBoxLayout* m_header;
    Tag* m_tag = nullptr;
    QWidget* m_content;
};

} // namespace tavrin
