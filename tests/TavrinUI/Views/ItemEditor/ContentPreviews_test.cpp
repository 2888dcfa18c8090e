/*
 * Checks that previews of HTML and Markdown item text show it without fetching files or network
 * resources, and that http and https links alone stay usable. The HTML tests hand text to showHTML
 * and then read the document, the refused resources and the addresses opened in the fake
 * workspace. The Markdown tests look at the parsed blocks first and at the document drawn from
 * them second. Qt asks for some resources as late as layout or painting, so a preview has to be
 * rendered before a check that nothing was loaded means anything.
 */
#include "TavrinUI/Views/ItemEditor/HTMLPreview.h"
#include "TavrinUI/Views/ItemEditor/MarkdownPreview.h"

#include "Platform/FakeWorkspace.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"
#include "tests/TavrinUI/Pictures/PictureSamples.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace tavrin;

namespace {

// Counts every opening of a file in a folder from the moment it is made.
class OpenWatch {
public:
    // Non-blocking, so that a read with no event waiting returns at once instead of hanging the
    // test.
    explicit OpenWatch(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
        // A watch on a folder also reports events of the files directly inside it, so one watch
        // covers the test's pictures and style sheets.
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { close(m_fd); }

    // Reading takes the events off the queue, so a second call tells only of what came after the
    // first. The buffer must hold at least one event with a file name, or the read fails and looks
    // like silence.
    bool sawAnything() const
    {
        char buffer[4096];
        return read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd;
};

// Showing and grabbing force a real layout and paint, and processEvents runs what these have
// posted.
void render(QWidget& view)
{
    view.resize(400, 300);
    view.show();
    view.grab();
    QApplication::processEvents();
}

} // namespace

TEST(HTMLPreviewTest, TheWrapperHoldsTheItemsHTMLAsWritten)
{
    // The unclosed paragraph and the bare ampersand must come through untouched: the wrapper
    // neither escapes nor repairs.
    EXPECT_EQ(HTMLPreview::wrapped(QStringLiteral("<b>x</b><p>&")),
              QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"color-scheme\" "
                             "content=\"light dark\">\n<style>body { font: 13px -apple-system, sans-serif; margin: "
                             "8px; }</style></head><body><b>x</b><p>&</body></html>"));
}

TEST(HTMLPreviewTest, LoadsNoResourceOfAnyKind)
{
    QTemporaryDir folder;
    const QString dir = folder.path();
    // The files really exist, so a loader that followed an address would open one and be noticed
    // by the watch.
    for (const char* name : {"a.png", "b.png", "d.png", "e.png"}) {
        QFile file(dir + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::png(4, 4));
    }
    for (const char* name : {"c.css", "f.css"}) {
        QFile file(dir + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("body { background: red; }");
    }
    // Names a resource in several ways: import, link, file address, bare path, CSS background,
    // table cell background, data and web address. Both arguments go in with one arg() call, so a
    // percent sign in the folder's path is not taken for a place marker.
    const QString html = QStringLiteral(
        "<style>@import url(file://%1/c.css);</style>"
        "<img src=\"file://%1/a.png\"><img src=\"%1/b.png\">"
        "<div style=\"background-image: url(file://%1/d.png)\">d</div>"
        "<table><tr><td background=\"%1/e.png\">e</td></tr></table>"
        "<img src=\"data:image/png;base64,%2\">"
        "<img src=\"https://example.com/remote.png\">"
        "<script>document.write('ran')</script>"
        // Qt's parser keeps what follows a link element inside it: last.
        "<link rel=\"stylesheet\" href=\"file://%1/f.css\">")
                             .arg(dir, QString::fromLatin1(test::png(4, 4).toBase64()));

    FakeWorkspace workspace;
    // Made after the files are written and closed, since the test's own openings would count too.
    OpenWatch watch(dir);
    HTMLPreview preview(&workspace);
    preview.showHTML(html);
    render(preview);
    // Laid out whole, as a scroll to the end would.
    preview.document()->documentLayout()->documentSize();
    // A new width lays the document out again, and the second grab paints it again, which gives a
    // late request another chance.
    preview.document()->setTextWidth(380);
    preview.viewport()->grab();

    EXPECT_FALSE(watch.sawAnything());
    // What was asked for (style sheets, backgrounds) was refused and is
    // still not there; pictures are not even asked for.
    const QList<QUrl> refused = preview.refusedResources();
    EXPECT_TRUE(refused.contains(QUrl(QStringLiteral("file://%1/c.css").arg(dir))));
    EXPECT_TRUE(refused.contains(QUrl(QStringLiteral("file://%1/d.png").arg(dir))));
    // resource() looks among what the document holds and then asks its loader again, so a null
    // answer means neither has anything.
    for (const QUrl& asked : refused) {
        EXPECT_TRUE(preview.document()->resource(QTextDocument::ImageResource, asked).isNull()) << asked.toString().toStdString();
        EXPECT_TRUE(preview.document()->resource(QTextDocument::StyleSheetResource, asked).isNull()) << asked.toString().toStdString();
    }
    // The script's source contains the same word, so this also fails if the script is shown as
    // text.
    EXPECT_FALSE(preview.toPlainText().contains(u"ran"));
    EXPECT_TRUE(workspace.openedAddresses().isEmpty());
}

TEST(HTMLPreviewTest, OnlyWebLinksOpenAndOnlyInTheBrowser)
{
    FakeWorkspace workspace;
    HTMLPreview preview(&workspace);
    preview.showHTML(QStringLiteral("<a href=\"https://espanso.org\">site</a>"));
    const QString before = preview.toHtml();
    // Emitting the signal stands in for a click on each address, including two that the shown HTML
    // doesn't contain.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "https://espanso.org"})
        Q_EMIT preview.anchorClicked(QUrl(QString::fromLatin1(address)));
    EXPECT_EQ(workspace.openedAddresses(), QList<QUrl> {QUrl(QStringLiteral("https://espanso.org"))});
    // Unchanged HTML shows that the preview itself didn't go to the address.
    EXPECT_EQ(preview.toHtml(), before);
}

TEST(HTMLPreviewTest, TheSameTextIsLoadedOnce)
{
    HTMLPreview preview(nullptr);
    preview.showHTML(QStringLiteral("<p>a</p>"));
    preview.showHTML(QStringLiteral("<p>a</p>"));
    EXPECT_EQ(preview.loads(), 1);
    preview.showHTML(QStringLiteral("<p>b</p>"));
    EXPECT_EQ(preview.loads(), 2);
    EXPECT_EQ(preview.toPlainText().trimmed(), u"b");
}

TEST(MarkdownPreviewTest, FontsFollowTheBlock)
{
    const QList<MarkdownBlock> blocks = MarkdownPreview::blocks(
        QStringLiteral("# T\n\n## U\n\n### V\n\n#### W\n\na **b** c\n\n```\ncode\n```\n\n> q\n"));
    ASSERT_EQ(blocks.size(), 7);
    struct Expected {
        int pixelSize;
        int weight;
        bool isFixedPitch;
    };
    // Row i belongs to block i: four headings, the paragraph, the code block and the quote.
    const QList<Expected> fonts {{20, QFont::Bold, false},     {17, QFont::Bold, false},  {15, QFont::DemiBold, false},
                                 {13, QFont::DemiBold, false}, {13, QFont::Normal, false}, {12, QFont::Normal, true},
                                 {13, QFont::Normal, false}};
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QFont font = MarkdownPreview::font(blocks[i]);
        EXPECT_EQ(font.pixelSize(), fonts[i].pixelSize) << i;
        EXPECT_EQ(font.weight(), fonts[i].weight) << i;
        // The whole font, family included, is compared for the code block; the other rows rest on
        // size and weight.
        EXPECT_EQ(font, fonts[i].isFixedPitch ? ViewStyle::monospaced(12) : font) << i;
    }
    EXPECT_EQ(blocks[0].level, 1);
    // The paragraph splits into "a ", "b" and " c", so the strong run is the one at index 1.
    EXPECT_EQ(blocks[4].text.runs.size(), 3);
    EXPECT_TRUE(blocks[4].text.runs[1].style.strong);
    EXPECT_EQ(blocks[5].kind, MarkdownBlock::Kind::code);
    EXPECT_TRUE(blocks[6].isQuote);
}

TEST(MarkdownPreviewTest, OnlyWebLinksStayLinksAndPicturesShowTheirAltText)
{
    const QList<MarkdownBlock> blocks = MarkdownPreview::blocks(QStringLiteral(
        "[j](javascript:alert(1)) [f](file:///etc/passwd) [m](mailto:a@b.c) [r](page.html) [h](http://a.b) "
        "[s](https://a.b) ![the cat](file:///tmp/cat.png)"));
    ASSERT_EQ(blocks.size(), 1);
    QStringList links;
    for (const StyledText::Run& run : blocks[0].text.runs) {
        if (!run.style.link.isEmpty())
            links.append(run.text + u'=' + run.style.link);
    }
    // A link that is turned down loses its address but keeps its label, as the plain text below
    // shows.
    EXPECT_EQ(links, (QStringList {"h=http://a.b", "s=https://a.b"}));
    EXPECT_EQ(blocks[0].text.plainText(), u"j f m r h s the cat");

    MarkdownPreview preview(nullptr);
    preview.setMarkdown(QStringLiteral("![the cat](/tmp/cat.png) [x](file:///etc)"));
    render(preview);
    EXPECT_EQ(preview.toPlainText(), u"the cat x");
    EXPECT_TRUE(preview.refusedResources().isEmpty());
}

TEST(MarkdownPreviewTest, RowsAreDrawnInTheirFontsWithMarkersAndIndents)
{
    MarkdownPreview preview(nullptr);
    preview.setMarkdown(QStringLiteral("# T\n\n1. one\n2. two\n   - inner\n\n> q `c`\n"));
    QStringList rows;
    for (QTextBlock block = preview.document()->begin(); block.isValid(); block = block.next())
        rows.append(block.text());
    EXPECT_EQ(rows, (QStringList {u"T"_qs, u"1.\u2002one"_qs, u"2.\u2002two"_qs, u"\u2022\u2002inner"_qs, u"q c"_qs}));

    const QTextBlock heading = preview.document()->begin();
    EXPECT_EQ(heading.begin().fragment().charFormat().font().pixelSize(), 20);
    const QTextBlock inner = preview.document()->findBlockByNumber(3);
    const QTextBlock outer = preview.document()->findBlockByNumber(1);
    // A row's first line starts at margin plus indent, so the sums are compared: the nested row
    // starts 14 pixels further right.
    EXPECT_NEAR(inner.blockFormat().leftMargin() + inner.blockFormat().textIndent()
                    - (outer.blockFormat().leftMargin() + outer.blockFormat().textIndent()),
                14, 0.01);
    const QTextBlock quote = preview.document()->lastBlock();
    EXPECT_EQ(quote.blockFormat().leftMargin(), 8);
    QTextCursor code(quote);
    // A cursor reports the format of the character before it, so at the end of the block that is
    // the inline code.
    code.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(code.charFormat().font().families(), QStringList {ViewStyle::monospaced(13).family()});
}
