#include "SnippetModel/DateParams.h"

#include "SnippetModel/DecimalNumber.h"

namespace tavrin {

namespace {

// Only names shaped like the time-zone database's own ("Asia/Tokyo",
// "Etc/GMT+5") are looked up: the database lives in files, and a name such
// as "../../some/file" would otherwise be opened as one.
bool isTimeZoneName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QStringView part : QStringView(name).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
        for (const QChar character : part) {
            const char16_t unit = character.unicode();
            const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
                || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-' || unit == u'+' || unit == u'.';
            if (!allowed)
                return false;
        }
    }
    return true;
}

} // namespace

qint64 DateParams::offset(const QList<ParamEntry>& params)
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(QStringLiteral("offset"), params);
    if (!value)
        return 0;
    if (const std::optional<qint64> number = value->intValue())
        return *number;
    if (value->kind() != ParamValue::Kind::string && value->kind() != ParamValue::Kind::other)
        return 0;
    return decimalNumber(value->text().value_or(QString()), true).value_or(0);
}

QTimeZone DateParams::zone(const QString& name, const QTimeZone& fallback)
{
    if (!isTimeZoneName(name))
        return fallback;
    const QTimeZone zone(name.toLatin1());
    return zone.isValid() ? zone : fallback;
}

} // namespace tavrin
