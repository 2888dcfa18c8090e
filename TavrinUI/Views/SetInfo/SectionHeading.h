#pragma once

#include "TavrinUI/Views/Widgets/Tag.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace tavrin {

// The title row of a section of the Set Info sheet: the title, small and
// quiet, and at the right the tag that says where the section's value is
// kept.
class SectionHeading : public QWidget {
    Q_OBJECT

public:
    struct TagText {
        QString text;
        Tag::Kind kind;
    };

    SectionHeading(const QString& title, std::optional<TagText> tag, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    Tag* tag() const { return m_tag; }

private:
    QLabel* m_title;
    Tag* m_tag = nullptr;
};

} // namespace tavrin
