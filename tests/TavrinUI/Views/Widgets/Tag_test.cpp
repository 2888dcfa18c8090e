/*
 * Checks the Tag widget without showing it: the name it gives screen readers, the width it claims
 * in a layout, and the colour it paints. Sizes come from an activated layout and colours from a
 * render into an image.
 */
#include "TavrinUI/Views/Widgets/Tag.h"

#include <QHBoxLayout>
#include <QImage>
#include <gtest/gtest.h>

using namespace tavrin;

TEST(Tag, ScreenReadersHearWhereTheValueIsStored)
{
    const Tag yaml(QStringLiteral("trigger"), Tag::Kind::yaml);
    const Tag sidecar(QStringLiteral("sidecar"), Tag::Kind::sidecar);
    EXPECT_EQ(yaml.accessibleName(), QStringLiteral("Written to YAML: trigger"));
    EXPECT_EQ(sidecar.accessibleName(), QStringLiteral("Kept by the app: sidecar"));
}

TEST(Tag, ALongTextWidensTheTagInsteadOfBeingCut)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* shortTag = new Tag(QStringLiteral("cmd"), Tag::Kind::yaml);
    auto* longTag = new Tag(QStringLiteral("sidecar · defaults and a good deal more"), Tag::Kind::sidecar);
    layout->addWidget(shortTag);
    layout->addWidget(longTag);
    // Far too narrow on purpose: activating the layout must raise the row's minimum width and so
    // widen it, rather than squeeze the tags.
    row.resize(60, 30);
    layout->activate();

    EXPECT_GT(longTag->sizeHint().width(), 3 * shortTag->sizeHint().width());
    EXPECT_EQ(longTag->width(), longTag->sizeHint().width());
    EXPECT_EQ(longTag->minimumSizeHint(), longTag->sizeHint());
    EXPECT_GE(row.width(), shortTag->width() + longTag->width());
}

TEST(Tag, AYamlTagIsCrimsonWhateverThePalette)
{
    for (const QColor window : {QColor(Qt::white), QColor(30, 30, 30)}) {
        Tag tag(QStringLiteral("name"), Tag::Kind::yaml);
        QPalette palette = tag.palette();
        palette.setColor(QPalette::Window, window);
        tag.setPalette(palette);
        tag.resize(tag.sizeHint());
        QImage image(tag.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        tag.render(&image);
        // Two pixels in from the left at half height lies beside the text. Comparing names
        // compares eight bits a channel, here #c2175c.
        EXPECT_EQ(image.pixelColor(2, tag.height() / 2).name(), QColor::fromRgbF(0.76f, 0.09f, 0.36f).name());
    }
}
