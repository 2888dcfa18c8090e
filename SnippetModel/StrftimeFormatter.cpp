/*
 * Formats a moment with the C library's strftime, in a named locale when one is given and can be
 * loaded, and otherwise in the locale the process has set. The named locale is passed to the call
 * as a handle, so the process locale stays as it is. A failed conversion comes back as none.
 */
#include "SnippetModel/StrftimeFormatter.h"

#include <array>
#include <ctime>
#include <locale.h>
#include <memory>

namespace tavrin {

namespace {

struct LocaleFreer {
    void operator()(locale_t locale) const { freelocale(locale); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFreer>;

LocaleHandle timeLocale(const QString& name)
{
    // "de-DE" becomes "de_DE.UTF-8"; when the system has no such locale, newlocale returns null
    // and format falls back to the process locale.
    QString systemName = name;
    systemName.replace(u'-', u'_');
    systemName += QLatin1String(".UTF-8");
    return LocaleHandle(newlocale(LC_TIME_MASK, systemName.toLatin1().constData(), locale_t(nullptr)));
}

} // namespace

bool StrftimeFormatter::isAcceptedLocaleName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        // Every accepted character is ASCII, so toLatin1 in timeLocale loses nothing.
        const bool accepted = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'.' || unit == u'@' || unit == u'-';
        if (!accepted)
            return false;
    }
    return true;
}

std::optional<QString> StrftimeFormatter::format(const QString& pattern, const std::optional<QString>& localeName,
                                                 qint64 localSeconds)
{
    const std::time_t seconds = localSeconds;
    std::tm fields {};
    // gmtime_r applies no zone offset, so the seconds have to include it already: 3661 reads
    // 01:01:01.
    if (!gmtime_r(&seconds, &fields))
        return std::nullopt;
    // The fields describe UTC, whose name is UTC; the C library calls it GMT.
    fields.tm_zone = "UTC";

    const QByteArray utf8Pattern = pattern.toUtf8();
    std::array<char, bufferSize> buffer {};
    std::size_t written = 0;
    LocaleHandle locale;
    if (localeName && isAcceptedLocaleName(*localeName))
        locale = timeLocale(*localeName);
    if (locale)
        written = strftime_l(buffer.data(), buffer.size(), utf8Pattern.constData(), &fields, locale.get());
    else
        written = std::strftime(buffer.data(), buffer.size(), utf8Pattern.constData(), &fields);
    // strftime returns 0 when the result does not fit the buffer but also when it is empty, so an
    // empty pattern gives none as well.
    if (written == 0)
        return std::nullopt;
    return QString::fromUtf8(buffer.data(), static_cast<qsizetype>(written));
}

} // namespace tavrin
