/*
 * Supplies the choices for the date editor's locale and zone pickers, and the sentence under its
 * preview. Both lists are built on first use inside function-local statics and kept for the whole
 * process, so a later change of the default locale doesn't rename or re-sort them. The sentence is
 * made afresh at every call from the given moment, the clock's zone and the stored offset, with
 * ICU choosing the order of the date fields.
 */
#include "TavrinUI/Views/DynamicContent/DateForm.h"

#include "TavrinUI/ModelClock.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>

namespace tavrin {

namespace {

QByteArray icuLocaleName()
{
    return QLocale().name().toUtf8();
}

std::optional<QString> displayName(const char* identifier, const QByteArray& displayLocale)
{
    UChar name[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(identifier, displayLocale.constData(), name, 256, &status);
    // ICU reports a name longer than the buffer as an error. A name of exactly 256 units is a mere
    // warning that the terminator is missing, so the text is built from the length.
    if (U_FAILURE(status) || length <= 0 || length > 256)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(name), length);
}

} // namespace

const QList<DateForm::LocaleChoice>& DateForm::localeChoices()
{
    static const QList<LocaleChoice> choices = [] {
        const QByteArray displayLocale = icuLocaleName();
        QList<LocaleChoice> list;
        QSet<QString> tags;
        for (int32_t index = 0; index < uloc_countAvailable(); ++index) {
            const char* identifier = uloc_getAvailable(index);
            const QStringList pieces = QString::fromLatin1(identifier).split(u'_', Qt::SkipEmptyParts);
            // Keeps en_GB, which splits in two with a region of two characters. Drops en with one
            // piece, zh_Hans_CN with three, and es_419, whose region has three characters.
            if (pieces.size() != 2 || pieces[1].size() != 2)
                continue;
            const std::optional<QString> name = displayName(identifier, displayLocale);
            const QString tag = pieces.join(u'-');
            if (!name || tags.contains(tag))
                continue;
            tags.insert(tag);
            list.append(LocaleChoice {tag, *name});
        }
        QCollator collator {QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(list.begin(), list.end(), [&](const LocaleChoice& a, const LocaleChoice& b) {
            return collator.compare(a.name, b.name) < 0;
        });
        return list;
    }();
    return choices;
}

const QStringList& DateForm::timeZoneIdentifiers()
{
    static const QStringList identifiers = [] {
        QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        std::sort(ids.begin(), ids.end());
        QStringList names;
        for (const QByteArray& id : ids)
            names.append(QString::fromUtf8(id));
        return names;
    }();
    return identifiers;
}

QString DateForm::explanation(const QDateTime& at) const
{
    // The user's own locale and zone, fields chosen by the locale's patterns.
    const QByteArray locale = icuLocaleName();
    const QString zone = QString::fromUtf8(m_clock.timeZone().id());
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(locale.constData(), &status);
    UChar pattern[128];
    // A skeleton names the wanted fields without fixing their order; j stands for the hour in the
    // locale's preferred 12 or 24 hour cycle.
    const QString skeleton = QStringLiteral("EEEMMMdyjmm");
    const int32_t patternLength = udatpg_getBestPattern(generator, reinterpret_cast<const UChar*>(skeleton.utf16()),
                                                        int32_t(skeleton.size()), pattern, 128, &status);
    udatpg_close(generator);
    QString nowText;
    if (U_SUCCESS(status)) {
        UDateFormat* formatter = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(),
                                           reinterpret_cast<const UChar*>(zone.utf16()), int32_t(zone.size()),
                                           pattern, patternLength, &status);
        UChar text[256];
        const int32_t length = udat_format(formatter, UDate(at.toMSecsSinceEpoch()), text, 256, nullptr, &status);
        udat_close(formatter);
        if (U_SUCCESS(status))
            nowText = QString(reinterpret_cast<const QChar*>(text), std::min(length, int32_t(256)));
    }
    // Still empty when an ICU step failed, so Qt's short format makes sure the sentence names a
    // moment.
    if (nowText.isEmpty())
        nowText = QLocale().toString(at.toTimeZone(m_clock.timeZone()), QLocale::ShortFormat);

    const QString line = QStringLiteral("If expanded now (") + nowText + u')';
    const qint64 seconds = offset();
    QStringList parts;
    // Division rounds toward zero, so days and rest share the offset's sign. 93600 gives 1 and
    // 7200, read as "+1 day +2 hour"; -90000 gives -1 and -3600, read as "-1 day -1 hour". The
    // plus is added by hand because number() writes only the minus.
    const qint64 days = seconds / 86400;
    if (days != 0)
        parts.append((seconds >= 86400 ? QStringLiteral("+") : QString()) + QString::number(days) + QStringLiteral(" day"));
    const qint64 rest = seconds - days * 86400;
    if (rest >= 3600 || rest <= -3600)
        parts.append((rest >= 3600 ? QStringLiteral("+") : QString()) + QString::number(rest / 3600)
                     + QStringLiteral(" hour"));
    // An offset of less than an hour has nothing to name.
    if (parts.isEmpty())
        return line;
    return line + QStringLiteral(" with a ") + parts.join(u' ') + QStringLiteral(" offset");
}

} // namespace tavrin
