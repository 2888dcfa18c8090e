/*
 * Shows an approximate rendering of a Markdown or HTML expansion, with a heading above and a
 * caption below. Both preview widgets are made once and share one box through a stacked layout;
 * showContent() fills the one that fits the kind, brings it to the front and words the caption to
 * match.
 */
#include "TavrinUI/Views/ItemEditor/ContentPreviewBox.h"

#include "TavrinUI/Views/ItemEditor/HTMLPreview.h"
#include "TavrinUI/Views/ItemEditor/MarkdownPreview.h"
#include "TavrinUI/Views/ItemEditor/RoundedBox.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrin {

ContentPreviewBox::ContentPreviewBox(QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Preview"), this);
    heading->setFont(ViewStyle::font(11, QFont::DemiBold));
    ViewStyle::makeSecondary(*heading);
    layout->addWidget(heading);

    auto* box = new RoundedBox({6, QPalette::Base, 1, true}, this);
    // Fixed, so that longer content doesn't make the box grow and push its surroundings about.
    box->setFixedHeight(previewHeight);
    m_previews = new QStackedLayout(box);
    // Keeps the previews one pixel clear of the box's edge, so they don't cover it.
    m_previews->setContentsMargins(1, 1, 1, 1);
    m_markdown = new MarkdownPreview(nullptr, box);
    m_html = new HTMLPreview(nullptr, box);
    m_previews->addWidget(m_markdown);
    m_previews->addWidget(m_html);
    layout->addWidget(box);

    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setFont(ViewStyle::font(11));
    QPalette tertiary = m_caption->palette();
    tertiary.setColor(QPalette::WindowText, toneColour(Tone::tertiary, palette()));
    m_caption->setPalette(tertiary);
    layout->addWidget(m_caption);
}

// Both previews get the workspace, whichever is in front, because showContent() may switch between
// them later without passing it on.
void ContentPreviewBox::setWorkspace(Workspace* workspace)
{
    m_markdown->setWorkspace(workspace);
    m_html->setWorkspace(workspace);
}

void ContentPreviewBox::showContent(ExpansionKind kind, const QString& previewText)
{
    const bool isMarkdown = kind == ExpansionKind::markdown;
    // For any other kind neither branch below runs: the widget hides, and the previews keep their
    // last content until a fitting kind fills them again.
    setVisible(isMarkdown || kind == ExpansionKind::html);
    if (isMarkdown) {
        m_markdown->setMarkdown(previewText);
        m_previews->setCurrentWidget(m_markdown);
        m_caption->setText(
            QStringLiteral("An approximation. Espanso converts the Markdown itself when the abbreviation expands."));
    } else if (kind == ExpansionKind::html) {
        m_html->showHTML(previewText);
        m_previews->setCurrentWidget(m_html);
        m_caption->setText(QStringLiteral("An approximation. Scripts and anything loaded from the network are left out here."));
    }
}

} // namespace tavrin
