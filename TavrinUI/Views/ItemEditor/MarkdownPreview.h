#pragma once

#include "TavrinUI/Views/Widgets/MarkdownBlock.h"
#include "TavrinUI/Views/Widgets/SealedTextBrowser.h"

namespace tavrin {

// How an item's Markdown will look: one row per block, headings, list
// markers, code and quotes drawn natively from the parsed blocks, inline
// styles and web links kept. Pictures show their alt text only; like the
// README view it loads nothing and never navigates.
class MarkdownPreview : public SealedTextBrowser {
    Q_OBJECT

public:
    explicit MarkdownPreview(Workspace* workspace, QWidget* parent = nullptr);

    static QList<MarkdownBlock> blocks(const QString& markdown);
    static QFont font(const MarkdownBlock& block);

    void setMarkdown(const QString& markdown);
    const QString& markdown() const { return m_markdown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QString m_markdown;
};

} // namespace tavrin
