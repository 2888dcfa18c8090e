#pragma once

#include "TavrinUI/Views/MarkdownBlock.h"

#include <QTextBrowser>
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
class MarkdownView : public QTextBrowser {
    Q_OBJECT

public:
    explicit MarkdownView(Workspace& workspace, QWidget* parent = nullptr);

    void setMarkdown(const QString& markdown);
    const QString& markdown() const { return m_markdown; }
    const QList<MarkdownBlock>& blocks() const { return m_blocks; }
    // Every resource the document asked for; each was refused.
    const QList<QUrl>& refusedResources() const { return m_refused; }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Never navigates: the view shows only the document it was given.
    void doSetSource(const QUrl&, QTextDocument::ResourceType) override {}

private:
    void rebuild();
    void fitHeight();
    void openLink(const QUrl& address);

    Workspace& m_workspace;
    QString m_markdown;
    QList<MarkdownBlock> m_blocks;
    QList<QUrl> m_refused;
};

} // namespace tavrin
