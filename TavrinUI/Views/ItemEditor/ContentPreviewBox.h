#pragma once

#include "SnippetModel/ExpansionKind.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace tavrin {

class HTMLPreview;
class MarkdownPreview;
class Workspace;

// The preview under the expansion editor of a Markdown or HTML item: a
// heading, the preview in a box 110 pixels high, and a caption that says
// how far the preview can be trusted.
class ContentPreviewBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int previewHeight = 110;

    explicit ContentPreviewBox(QWidget* parent = nullptr);

    void setWorkspace(Workspace* workspace);
    // Only Markdown and HTML have a preview; other kinds show nothing.
    void showContent(ExpansionKind kind, const QString& previewText);

    MarkdownPreview* markdownPreview() const { return m_markdown; }
    HTMLPreview* htmlPreview() const { return m_html; }
    QLabel* caption() const { return m_caption; }

private:
    MarkdownPreview* m_markdown;
    HTMLPreview* m_html;
    QStackedLayout* m_previews;
    QLabel* m_caption;
};

} // namespace tavrin
