#pragma once

#include "TavrinUI/Views/Widgets/MarkdownBlock.h"

#include "TavrinUI/Views/Widgets/SealedTextBrowser.h"

#include <QUrl>

namespace tavrin {

class Workspace;

// Shows a Markdown document written by someone else, such as a package's
// README, as headings, paragraphs, lists, quotes, code blocks, table rows
// and rules, with its text selectable. The document is built in code from
// the parsed blocks, never from HTML; the view loads no resource of any
// kind (no picture, no file, no data or resource address, nothing from the
// network) and never follows a link itself: a click on an http or https
// link hands it to the browser, and no other link survives the parse. As
// tall as its text, so that whoever holds it scrolls.
class MarkdownView : public SealedTextBrowser {
    Q_OBJECT

public:
    explicit MarkdownView(Workspace& workspace, QWidget* parent = nullptr);

    void setMarkdown(const QString& markdown);
    const QString& markdown() const { return m_markdown; }
    const QList<MarkdownBlock>& blocks() const { return m_blocks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fitHeight();

    QString m_markdown;
    QList<MarkdownBlock> m_blocks;
};

} // namespace tavrin
