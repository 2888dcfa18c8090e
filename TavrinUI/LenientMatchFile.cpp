#include "TavrinUI/LenientMatchFile.h"

#include "ConfigStore/MatchFileParser.h"

namespace tavrin {

std::optional<ParsedMatchFile> parseLeniently(const QByteArray& bytes, const QString& path)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    if (!parsed)
        return std::nullopt;
    return *std::move(parsed);
}

std::expected<void, EditError> isStillAsSeen(const std::optional<ParsedMatchFile>& file, const Snippet& seen)
{
    const Snippet* item = file ? file->snippet(seen.id.index) : nullptr;
    if (!item || item->source != seen.source)
        return std::unexpected(EditError::changedOnDisk());
    return {};
}

std::expected<void, EditError> isStillAsSeen(const QByteArray& bytes, const Snippet& seen)
{
    return isStillAsSeen(parseLeniently(bytes, seen.id.file), seen);
}

} // namespace tavrin
