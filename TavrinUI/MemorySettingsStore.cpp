#include "TavrinUI/MemorySettingsStore.h"

namespace tavrin {

void MemorySettingsStore::plant(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
}

std::optional<bool> MemorySettingsStore::boolean(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return std::nullopt;
}

std::optional<qint64> MemorySettingsStore::integer(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    return std::nullopt;
}

std::optional<QString> MemorySettingsStore::text(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

void MemorySettingsStore::setBoolean(const QString& key, bool value)
{
    store(key, value);
}

void MemorySettingsStore::setInteger(const QString& key, qint64 value)
{
    store(key, value);
}

void MemorySettingsStore::setText(const QString& key, const QString& value)
{
    store(key, value);
}

void MemorySettingsStore::store(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
    m_written.append(key);
}

} // namespace tavrin
