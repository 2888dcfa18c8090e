/*
 * Checks the README viewer in three respects: it loads no pictures or other resources, it hands
 * web links to the workspace instead of following them, and it grows with its text. A fake
 * workspace records the addresses it is asked to open, so no browser is involved. The view is
 * shown before it is clicked or painted, because cursor positions and resource requests depend on
 * a finished layout.
 */
#include "TavrinUI/Views/Packages/MarkdownView.h"

#include "Platform/FakeWorkspace.h"
#include "tests/support/QtPrinters.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The fragments of the document that would show a picture.
int imageCount(const QTextDocument& document)
{
    // A picture in a Qt document is a fragment with an image format, so every fragment of every
    // block is looked at. Equal pictures side by side may share one fragment, which does no harm
    // where the expected count is zero.
    int images = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isImageFormat())
                ++images;
        }
    }
    return images;
}

TEST(MarkdownViewTest, AReadmeAskingForPicturesAndScriptsLoadsAndRunsNothing)
{
    FakeWorkspace workspace;
    MarkdownView view(workspace);
    view.resize(400, 300);
    view.setMarkdown("<img src=\"file:///etc/passwd\">\n\n<script>alert(1)</script>\n\n![remote](https://e.org/p.png)\n\n"
                     "![local](file:///etc/passwd) ![data](data:image/png;base64,AAAA) ![res](qrc:/x.png)");
    // Showing and grabbing force layout and painting, the moments at which a document would ask
    // for its pictures.
    view.show();
    (void)view.grab();

    EXPECT_EQ(imageCount(*view.document()), 0);
    // Still empty after painting: the pictures were dropped from the document beforehand, so
    // nothing had to be refused.
    EXPECT_TRUE(view.refusedResources().isEmpty());
    // The tags are shown as the text they are.
    EXPECT_TRUE(view.toPlainText().contains("<img src=\"file:///etc/passwd\">"));
    EXPECT_TRUE(view.toPlainText().contains("<script>alert(1)</script>"));
    // Whatever the document might still ask for is refused.
    for (const char* address : {"file:///etc/passwd", "https://e.org/p.png", "data:image/png;base64,AAAA", "qrc:/x.png"}) {
        // Asking the document ends up in the view's loadResource, the next line calls it directly.
        // Four addresses asked in two ways make the eight refusals counted below.
        EXPECT_FALSE(view.document()->resource(QTextDocument::ImageResource, QUrl(address)).isValid()) << address;
        EXPECT_FALSE(view.loadResource(QTextDocument::StyleSheetResource, QUrl(address)).isValid()) << address;
    }
    EXPECT_EQ(view.refusedResources().size(), 8);
    EXPECT_TRUE(workspace.openedAddresses().isEmpty());
}

TEST(MarkdownViewTest, AClickOnAWebLinkOpensTheBrowserAndTheViewStaysPut)
{
    FakeWorkspace workspace;
    MarkdownView view(workspace);
    view.resize(400, 200);
    view.setMarkdown("[site](https://e.org/page) and [mail](mailto:a@b.c)");
    view.show();
    // The click positions come from cursorRect, which is of use only once the window is laid out
    // on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QTextCursor cursor(view.document());
    // Position 2 lies in the middle of "site", so the click lands on the link and not at its edge.
    cursor.setPosition(2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(cursor).center());
    EXPECT_EQ(workspace.openedAddresses(), (QList<QUrl> {QUrl("https://e.org/page")}));
    // A text browser would by default load the link's target itself. An empty source and the
    // unchanged text show that it did not.
    EXPECT_EQ(view.source(), QUrl());
    EXPECT_TRUE(view.toPlainText().startsWith("site and mail"));

    // The mail link is plain text now: a click on it opens nothing.
    cursor.setPosition(view.toPlainText().indexOf("mail") + 2);
    // In "site and mail" the word starts at 9, so the cursor stands at 11, inside the word. The
    // count of 1 is left from the first click.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(cursor).center());
    EXPECT_EQ(workspace.openedAddresses().size(), 1);
}

TEST(MarkdownViewTest, IsAsTallAsItsTextAndEachBlockStaysOneParagraph)
{
    FakeWorkspace workspace;
    MarkdownView view(workspace);
    // Far too low for the text, so the view has to set its own height for the check below to hold.
    view.resize(300, 10);
    view.setMarkdown("# Title\n\n```\none\ntwo\n```\n\n- item");
    view.show();
    // Title, code and list item make three blocks. With a paragraph for each of the two code lines
    // there would be four.
    EXPECT_EQ(view.document()->blockCount(), 3);
    EXPECT_GE(view.height(), static_cast<int>(view.document()->size().height()));

    const int shortHeight = view.height();
    // The width stays at 300, so forty sentences must wrap into many lines, and the height has to
    // follow the new text.
    view.setMarkdown("# Title\n\n" + QString("Many words in a long paragraph. ").repeated(40));
    EXPECT_GT(view.height(), shortHeight);
}

} // namespace
