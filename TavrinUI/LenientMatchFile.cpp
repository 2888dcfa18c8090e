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

} // namespace tavrin
