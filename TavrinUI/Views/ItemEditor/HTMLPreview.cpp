/*
 * Puts an item's HTML inside a small fixed page and loads that into the text browser, unless the
 * same HTML is already showing.
 */
#include "TavrinUI/Views/ItemEditor/HTMLPreview.h"

namespace tavrin {

HTMLPreview::HTMLPreview(Workspace* workspace, QWidget* parent)
    : SealedTextBrowser(workspace, parent)
{
    setAccessibleName(QStringLiteral("HTML preview"));
    setFrameShape(QFrame::NoFrame);
    // The preview box shows through.
    viewport()->setAutoFillBackground(false);
}

QString HTMLPreview::wrapped(const QString& html)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"color-scheme\" "
                          "content=\"light dark\">\n<style>body { font: 13px -apple-system, sans-serif; margin: 8px; "
                          "}</style></head><body>")
        + html + QStringLiteral("</body></html>");
}

void HTMLPreview::showHTML(const QString& html)
{
    // The optional starts without a value and so differs from any string, which makes a first call
    // with empty HTML still load the page.
    if (m_shown == html)
        return;
    m_shown = html;
    ++m_loads;
    setHtml(wrapped(html));
}

} // namespace tavrin
