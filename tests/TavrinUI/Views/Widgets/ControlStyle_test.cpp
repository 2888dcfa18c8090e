#include "TavrinUI/Views/Widgets/ControlStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace tavrin;

namespace {

// The palette Qt's own KDE theme makes of a kdeglobals in Breeze Dark's
// colours: its light and dark roles swapped, its placeholder colour left at
// Qt's half-transparent black.
QPalette kdeBreezeDark()
{
    QPalette palette(QColor(49, 54, 59), QColor(42, 46, 50));
    palette.setColor(QPalette::WindowText, QColor(252, 252, 252));
    palette.setColor(QPalette::Text, QColor(252, 252, 252));
    palette.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    palette.setColor(QPalette::Base, QColor(27, 30, 32));
    palette.setColor(QPalette::AlternateBase, QColor(35, 38, 41));
    palette.setColor(QPalette::Light, QColor(24, 27, 29));
    palette.setColor(QPalette::Midlight, QColor(37, 41, 44));
    palette.setColor(QPalette::Mid, QColor(65, 72, 78));
    palette.setColor(QPalette::Dark, QColor(98, 108, 118));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return palette;
}

// Fusion's own light palette, and the dark one.
QList<std::pair<const char*, QPalette>> palettes()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return {{"light", fusion->standardPalette()}, {"dark", kdeBreezeDark()}};
}

// The placeholder of a theme that leaves it unset reads on the base
// colour once the style has polished the theme's palette, as Qt has it do;
// one that reads already is left as the theme has it.
TEST(ControlStyle, MeasuresContrastAsTheGuidelinesDo)
{
    EXPECT_DOUBLE_EQ(ControlStyle::contrast(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ControlStyle::contrast(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ControlStyle::contrast(QColor(119, 119, 119), QColor(119, 119, 119)), 1.0);
    // The grey that just reaches 4.5:1 on white.
    EXPECT_NEAR(ControlStyle::contrast(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
}

TEST(ControlStyle, MakesAPlaceholderTooFaintForTheBaseColourReadable)
{
    ControlStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto& [name, theme] : palettes()) {
        SCOPED_TRACE(name);
        QPalette palette = theme;
        style.polish(palette);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_TRUE(ControlStyle::isReadable(palette.color(group, QPalette::PlaceholderText),
                                                 palette.color(group, QPalette::Base)));
        if (ControlStyle::isReadable(theme.color(QPalette::PlaceholderText), theme.color(QPalette::Base)))
            EXPECT_EQ(palette.color(QPalette::PlaceholderText), theme.color(QPalette::PlaceholderText));
    }
    EXPECT_FALSE(ControlStyle::isReadable(QColor(0, 0, 0, 128), QColor(27, 30, 32)));
    EXPECT_TRUE(ControlStyle::isReadable(QColor(0, 0, 0, 128), Qt::white));
}

// On a card of the base colour, as in the Settings window, a field's frame
// and the box of an unchecked check box or radio button stand out from it,
// in a light palette and in a dark one.
TEST(ControlStyle, FieldsAndBoxesShowTheirEdgeOnTheBaseColour)
{
    QApplication::setStyle(new ControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    for (const auto& [name, palette] : palettes()) {
        SCOPED_TRACE(name);
        QWidget card;
        card.setPalette(palette);
        card.setAutoFillBackground(true);
        card.setBackgroundRole(QPalette::Base);
        auto* layout = new QVBoxLayout(&card);
        auto* field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("Press shortcut"));
        auto* box = new QCheckBox(QStringLiteral("Launch at login"));
        auto* radio = new QRadioButton(QStringLiteral("Expansions"));
        // A disabled box is fainter, but still a box.
        auto* disabled = new QCheckBox(QStringLiteral("Markdown without a new paragraph"));
        disabled->setEnabled(false);
        layout->addWidget(field);
        layout->addWidget(box);
        layout->addWidget(radio);
        layout->addWidget(disabled);
        card.resize(300, 170);
        card.show();
        const QImage picture = card.grab().toImage();
        const QColor base = palette.color(QPalette::Base);

        const QPoint fieldEdge = field->geometry().topLeft() + QPoint(0, field->height() / 2);
        EXPECT_GE(ControlStyle::contrast(picture.pixelColor(fieldEdge), base), 1.5) << "the field's frame";

        for (QAbstractButton* button : {static_cast<QAbstractButton*>(box), static_cast<QAbstractButton*>(radio),
                                        static_cast<QAbstractButton*>(disabled)}) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect indicator = button->style()->subElementRect(
                button == radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
            const QPoint middle = button->geometry().topLeft() + indicator.center();
            double strongest = 0;
            for (int x = button->geometry().left() + indicator.left(); x <= middle.x(); ++x)
                strongest = std::max(strongest, ControlStyle::contrast(picture.pixelColor(x, middle.y()), base));
            EXPECT_GE(strongest, 1.5) << button->text().toStdString();
        }
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
