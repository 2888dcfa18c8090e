#include "ConfigStore/KeyLineComment.h"

#include "ConfigStore/YamlDocument.h"

namespace tavrin {

namespace {

std::optional<YamlDocument> composed(const QString& text)
{
    std::expected<YamlDocument, YamlError> document = YamlDocument::compose(text);
    if (!document || !document->root())
        return std::nullopt;
    return std::move(*document);
}

} // namespace

QString KeyLineComment::of(const QString& keyLine)
{
    if (!keyLine.contains(u'#'))
        return {};
    const std::optional<YamlDocument> whole = composed(keyLine);
    if (!whole)
        return {};
    // A "#" after a blank starts a comment unless it stands inside a quoted
    // text or a flow list: the first one whose line before it reads as the
    // whole line does is the comment.
    for (qsizetype at = keyLine.indexOf(u'#', 1); at > 0; at = keyLine.indexOf(u'#', at + 1)) {
        if (keyLine[at - 1] != u' ' && keyLine[at - 1] != u'\t')
            continue;
        qsizetype start = at;
        while (start > 0 && (keyLine[start - 1] == u' ' || keyLine[start - 1] == u'\t'))
            --start;
        const std::optional<YamlDocument> before = composed(keyLine.left(start));
        if (before && *before->root() == *whole->root())
            return keyLine.mid(start);
    }
    return {};
}

QStringList KeyLineComment::behind(QStringList lines, const QString& comment)
{
    if (!comment.isEmpty() && !lines.isEmpty() && of(lines.first()).isEmpty())
        lines.first() += comment;
    return lines;
}

} // namespace tavrin
