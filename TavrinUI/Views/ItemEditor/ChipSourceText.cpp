#include "TavrinUI/Views/ItemEditor/ChipSourceText.h"

#include "TavrinUI/Views/ItemEditor/ChangedRange.h"
#include "TavrinUI/Views/ItemEditor/ChipDocument.h"

#include <QTextBlock>
#include <QTextDocument>

namespace tavrin {

namespace {

// The block's part of the text, its length kept in the block.
QString serialised(QTextBlock block)
{
    const QString text = ChipDocument::blockSourceText(block);
    block.setUserState(int(text.size()));
    return text;
}

// The length of the text of the blocks in [first, end), or none when a
// block holds no length (it was made since and never serialised).
std::optional<qsizetype> lengthOf(QTextBlock first, const QTextBlock& end)
{
    qsizetype length = 0;
    for (QTextBlock block = first; block.isValid() && block != end; block = block.next()) {
        if (block.userState() < 0)
            return std::nullopt;
        length += block.userState();
    }
    return length;
}

} // namespace

void ChipSourceText::reset(const QTextDocument& document)
{
    m_text.clear();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        m_text += serialised(block);
}

void ChipSourceText::update(const QTextDocument& document, const ChangedRange& changed)
{
    if (changed.isEmpty())
        return;
    const QTextBlock first = document.findBlock(changed.from());
    QTextBlock last = document.findBlock(changed.to());
    if (!last.isValid())
        last = document.lastBlock();
    const std::optional<qsizetype> before = lengthOf(document.begin(), first);
    const std::optional<qsizetype> after = lengthOf(last.next(), QTextBlock());
    if (!first.isValid() || !before || !after || *before + *after > m_text.size()) {
        reset(document);
        return;
    }
    QString touched;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        touched += serialised(block);
        if (block == last)
            break;
    }
    m_text.replace(*before, m_text.size() - *before - *after, touched);
}

} // namespace tavrin
