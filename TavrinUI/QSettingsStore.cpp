/*
 * Reads and writes typed settings through one owned QSettings. Each getter looks at the type of
 * the stored value and gives none when it doesn't fit, which includes a missing key, whose value
 * has no type.
 */
#include "TavrinUI/QSettingsStore.h"

namespace tavrin {

// The application's organisation and name must be set before this runs, since a default QSettings
// takes them on construction.
QSettingsStore::QSettingsStore()
    : QSettingsStore(std::make_unique<QSettings>())
{
}

QSettingsStore::QSettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

std::optional<bool> QSettingsStore::boolean(const QString& key) const
{
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The text must match exactly: "True" or "1" gives none.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> QSettingsStore::integer(const QString& key) const
{
    const QVariant value = m_settings->value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        // The flag tells a stored "0" from text that is no number or exceeds 64 bits, for which
        // toLongLong also returns 0.
        bool isNumber = false;
        const qint64 number = value.toString().toLongLong(&isNumber);
        if (isNumber)
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> QSettingsStore::text(const QString& key) const
{
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

void QSettingsStore::setBoolean(const QString& key, bool value)
{
    m_settings->setValue(key, value);
}

void QSettingsStore::setInteger(const QString& key, qint64 value)
{
    m_settings->setValue(key, value);
}

void QSettingsStore::setText(const QString& key, const QString& value)
{
    m_settings->setValue(key, value);
}

} // namespace tavrin
