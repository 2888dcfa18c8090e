#include "TavrinUI/AppModel.h"

#include "ConfigStore/RegularFile.h"
#include "SnippetModel/UnicodeText.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <array>

namespace tavrin {

namespace {

// Text of a file that begins with a UTF-16 byte-order mark, in the order
// the mark names; none for other files and for invalid UTF-16.
std::optional<QString> markedUtf16(const QByteArray& bytes)
{
    std::optional<QStringConverter::Encoding> encoding;
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    if (!encoding)
        return std::nullopt;
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes.mid(2));
    if (decoder.hasError() || bytes.size() % 2 != 0)
        return std::nullopt;
    return text;
}

// Latin text in UTF-16 without a byte-order mark is valid UTF-8 too, one
// zero byte in every pair: every byte at odd places zero (little-endian), or
// every byte at even places (big-endian).
bool looksLikeUnmarkedUtf16(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return false;
    bool oddZero = true;
    bool evenZero = true;
    for (qsizetype i = 0; i + 1 < bytes.size() && (oddZero || evenZero); i += 2) {
        evenZero = evenZero && bytes[i] == '\0';
        oddZero = oddZero && bytes[i + 1] == '\0';
    }
    return oddZero || evenZero;
}

// Windows-1252 where it differs from ISO Latin 1: 0x80 to 0x9F. The five
// bytes the code page leaves undefined (0) make the decoding fail.
constexpr std::array<char16_t, 32> windows1252High {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<QString> windows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char16_t unit = byte;
        if (byte >= 0x80 && byte <= 0x9F) {
            unit = windows1252High[byte - 0x80];
            if (unit == 0)
                return std::nullopt;
        }
        text[i] = QChar(unit);
    }
    return text;
}

} // namespace

void AppModel::setPendingImport(std::optional<PendingImport> pending)
{
    assign(m_pendingImport, std::move(pending), &AppModel::pendingImportChanged);
}

std::optional<QString> AppModel::decodeImportText(const QByteArray& bytes)
{
    if (std::optional<QString> text = RegularFile::decodedText(bytes); text && !looksLikeUnmarkedUtf16(bytes))
        return text;
    if (std::optional<QString> text = markedUtf16(bytes))
        return text;
    // Neither UTF-8 nor marked UTF-16: a zero byte means it is no text in a
    // single-byte code page either (UTF-16 without its mark, or binary).
    if (bytes.contains('\0'))
        return std::nullopt;
    if (std::optional<QString> text = windows1252(bytes))
        return text;
    return QString::fromLatin1(bytes);
}

QString AppModel::suggestedImportName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    return SnippetSet::displayName(stem + QStringLiteral(".yml"));
}

void AppModel::prepareImport(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const std::expected<QByteArray, RegularFile::Failure> bytes = RegularFile::read(*m_files, path, importSizeLimit);
    if (!bytes) {
        setAlertMessage(fileName
                        + (bytes.error().kind == RegularFile::Failure::Kind::tooLarge
                               ? QStringLiteral(" is too large to import.")
                               : QStringLiteral(" could not be read.")));
        return;
    }
    std::optional<QString> text = decodeImportText(*bytes);
    if (!text) {
        setAlertMessage(fileName + QStringLiteral(" does not look like a text file."));
        return;
    }
    setPendingImport(PendingImport {QUuid::createUuid(), fileName, *std::move(text), suggestedImportName(fileName)});
}

bool AppModel::performImport(const QString& name, const SnippetImport& import)
{
    if (import.rows.isEmpty()) {
        setAlertMessage(QStringLiteral("There is nothing to import."));
        return false;
    }
    const QList<MatchDraft> drafts = import.drafts();
    const QString trimmed = UnicodeText::trimmedSpaces(name);
    const bool created = performSetOperation(
        std::nullopt,
        [&](Sidecar& notes, const SetManager::Outcome& outcome) { recordSetInfo(notes, outcome.id, trimmed); },
        [&](const SetManager& manager) { return manager.createSet(trimmed, drafts); });
    if (created)
        setPendingImport(std::nullopt);
    return created;
}

} // namespace tavrin
