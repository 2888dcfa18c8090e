/*
 * Checks the small marks that stand for a snippet's options, first one by one and then as the
 * table shows them. The first two tests call the view's static functions for text, symbol, size
 * and painting, with no table involved. The last test builds snippets, loads them into the
 * fixture's model, hands the model's rows to a table and compares each row's glyph list,
 * accessible text and tooltips with one expected list. The expected help strings there come from
 * the same function that the single marks are described by.
 */
#include "TavrinUI/Views/MainWindow/OptionGlyphView.h"

#include "TavrinUI/Views/MainWindow/SnippetTable.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace tavrin;
using test::item;
using test::set;

namespace {

// Keeps the order of the glyphs, so comparing with the result also checks the order in which marks
// are shown.
QStringList helpsOf(const QList<OptionGlyph>& glyphs)
{
    QStringList helps;
    for (OptionGlyph glyph : glyphs)
        helps.append(helpOf(glyph));
    return helps;
}

TEST(OptionGlyphView, EachMarkHasItsTextOrSymbolAndItsHelp)
{
    // A mark has text, a symbol or neither. An empty optional here means that the function must
    // return nullopt, not an empty string.
    struct Case {
        OptionGlyph glyph;
        std::optional<QString> text;
        std::optional<QString> symbol;
        QString help;
    };
    const Case cases[] = {
        {OptionGlyph::caseAffectsExpansion, "Aa", {}, "Case affects expansion"},
        {OptionGlyph::wordBreak, QStringLiteral("\u2423"), {}, "Expands at word break"},
        {OptionGlyph::dynamicContent, "{ }", {}, "Contains dynamic content"},
        {OptionGlyph::form, {}, "list.bullet.rectangle", "Asks for input with a form"},
        {OptionGlyph::picture, {}, "photo", "Inserts a picture"},
        {OptionGlyph::script, ">_", {}, "Runs a script or shell command"},
        {OptionGlyph::regex, ".*", {}, "Regular expression"},
        {OptionGlyph::markdown, QStringLiteral("M\u2193"), {}, "Markdown expansion"},
        {OptionGlyph::html, "</>", {}, "HTML expansion"},
        {OptionGlyph::duplicateTrigger, {}, {}, "Espanso will ask which one to use."},
    };
    // A glyph added to allOptionGlyphs without a row here stops the test before the loop.
    ASSERT_EQ(std::size(cases), allOptionGlyphs.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help.toStdString());
        EXPECT_EQ(OptionGlyphView::markText(c.glyph), c.text);
        EXPECT_EQ(OptionGlyphView::symbolOf(c.glyph), c.symbol);
        const OptionGlyphView view(c.glyph);
        EXPECT_EQ(view.toolTip(), c.help);
        EXPECT_EQ(view.accessibleName(), c.help);
        // Badges are at least 18 by 15; the warning stands without a frame.
        const QSize size = OptionGlyphView::sizeOf(c.glyph);
        if (c.glyph == OptionGlyph::duplicateTrigger) {
            EXPECT_LT(size.width(), 18);
        } else {
            EXPECT_GE(size.width(), 18);
            EXPECT_EQ(size.height(), 15);
        }
    }
}

TEST(OptionGlyphView, TheWarningIsOrangeAndBadgesAreFramed)
{
    QPalette palette;
    // The image is transparent and exactly as large as the glyph, so a pixel with alpha was put
    // there by paint, and the image's edge is the mark's edge.
    auto render = [&](OptionGlyph glyph) {
        QImage image(OptionGlyphView::sizeOf(glyph), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        OptionGlyphView::paint(painter, image.rect(), glyph, palette);
        return image;
    };
    // Drawing blends edge pixels with what lies behind them, so a pixel counts when it is nearly
    // opaque and each channel is at most 7 away from the wanted one: for a red of 200, that is 193
    // to 207.
    auto hasPixelLike = [](const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 8
                    && std::abs(pixel.green() - colour.green()) < 8 && std::abs(pixel.blue() - colour.blue()) < 8)
                    return true;
            }
        }
        return false;
    };
    const QImage warning = render(OptionGlyph::duplicateTrigger);
    EXPECT_TRUE(hasPixelLike(warning, ViewStyle::orange(palette)));
    const QImage badge = render(OptionGlyph::regex);
    EXPECT_FALSE(hasPixelLike(badge, ViewStyle::orange(palette)));
    // The frame runs round the edge.
    EXPECT_GT(badge.pixelColor(badge.width() / 2, 0).alpha(), 0);
    EXPECT_GT(badge.pixelColor(0, badge.height() / 2).alpha(), 0);
}

struct OptionsColumnTest : test::ViewTest {};

TEST_F(OptionsColumnTest, EachOptionCombinationShowsItsMarksInOrderWithTheirHelp)
{
    // Takes the snippet by value, so the caller's stays as it was. The variable is named v, which
    // is what {{v}} in the expansions refers to.
    auto withVariable = [](Snippet snippet, const QString& type) {
        QList<SnippetVariable> variables = snippet.variables();
        variables.append(SnippetVariable::withStringParams("v", type, {}));
        snippet.setVariables(std::move(variables));
        return snippet;
    };
    const QString file = QStringLiteral("match/base.yml");
    Snippet pattern = withVariable(item(file, 0, {}, "{{v}}"), "shell");
    pattern.setRegex(QStringLiteral("(?P<n>\\d+)km"));
    Snippet picture = item(file, 1, {":pic"});
    picture.expansion = Expansion::of(Expansion::Kind::image, QStringLiteral("$CONFIG/images/a.png"));
    // This snippet has no variables; the $|$ in its text is what earns it the dynamicContent mark.
    Snippet html = item(file, 2, {":html"}, "<b>x</b>$|$");
    html.expansion.kind = Expansion::Kind::html;
    Snippet everything = withVariable(item(file, 3, {":all"}, "**{{v}}**"), "form");
    everything.expansion.kind = Expansion::Kind::markdown;
    everything.options.propagateCase = true;
    everything.options.word = true;
    // Setting both sides separately doesn't count as word: this row expects no mark.
    Snippet leftWord = item(file, 4, {":left"});
    leftWord.options.leftWord = true;
    leftWord.options.rightWord = true;
    Snippet form = item(file, 5, {":form"}, "Hi [[name]]");
    form.expansion.kind = Expansion::Kind::form;
    Snippet script = withVariable(item(file, 6, {":script"}, "{{v}}"), "script");
    // Shares the trigger :all with the fourth snippet, so both rows expect the duplicate mark.
    Snippet duplicate = item(file, 7, {":all"});

    struct Case {
        Snippet snippet;
        QList<OptionGlyph> glyphs;
    };
    const QList<Case> cases {
        {pattern, {OptionGlyph::regex, OptionGlyph::dynamicContent, OptionGlyph::script}},
        {picture, {OptionGlyph::picture}},
        {html, {OptionGlyph::html, OptionGlyph::dynamicContent}},
        // A form variable alone is no dynamic content.
        {everything, {OptionGlyph::markdown, OptionGlyph::form, OptionGlyph::caseAffectsExpansion, OptionGlyph::wordBreak,
                      OptionGlyph::duplicateTrigger}},
        {leftWord, {}},
        {form, {OptionGlyph::form}},
        {script, {OptionGlyph::dynamicContent, OptionGlyph::script}},
        {duplicate, {OptionGlyph::duplicateTrigger}},
    };
    QList<Snippet> snippets;
    for (const Case& c : cases)
        snippets.append(c.snippet);
    load({set("base.yml", snippets)});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // With no sort order the rows stay in the order of the cases, which the loop below needs to
    // pair row numbers with cases.
    model->setSortOrder({});

    SnippetTable table(*model);
    table.resize(700, 400);
    // The longest list has five marks, and the tooltip check expects a box for each of them, so
    // the column must have room for five.
    table.horizontalHeader()->resizeSection(SnippetTableModel::options, 110);
    table.show();
    table.showRows(model->rows(), std::nullopt);
    ASSERT_EQ(table.rows().rowCount(), cases.size());

    for (int row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].snippet.displayTrigger().toStdString());
        const SnippetRow& shown = table.rows().rows()[row];
        EXPECT_EQ(shown.glyphs, cases[row].glyphs);
        const QModelIndex cell = table.rows().index(row, SnippetTableModel::options);
        EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString(), helpsOf(cases[row].glyphs).join(", "));

        // Resting the pointer on each mark shows that mark's help.
        const QRect rect = table.visualRect(cell);
        // visualRect gives viewport coordinates, so the boxes laid out inside it can serve as
        // event positions as they are.
        const QList<QRect> boxes = OptionGlyphView::layoutRow(shown.glyphs, rect.adjusted(2, 0, -2, 0));
        QStringList tooltips;
        for (const QRect& box : boxes) {
            // Sent straight to the viewport, so the test needs no real pointer and no hover delay.
            QHelpEvent event(QEvent::ToolTip, box.center(), table.viewport()->mapToGlobal(box.center()));
            QCoreApplication::sendEvent(table.viewport(), &event);
            tooltips.append(QToolTip::text());
            QToolTip::hideText();
        }
        EXPECT_EQ(tooltips, helpsOf(cases[row].glyphs));
    }
}

} // namespace
