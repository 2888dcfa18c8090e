#pragma once

#include "TavrinUI/SettingsStore.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

namespace tavrin {

// A settings store for tests: values in memory, read back only with the
// type they were stored with, and a record of every key written.
class MemorySettingsStore final : public SettingsStore {
public:
    // Puts a value of any type in place without recording a write, as a
    // store filled by an earlier start (or by hand) would hold it.
    void plant(const QString& key, const QVariant& value);
    QVariant value(const QString& key) const { return m_values.value(key); }
    // The keys written through the store, in order, repeats included.
    const QStringList& writtenKeys() const { return m_written; }

    std::optional<bool> boolean(const QString& key) const override;
    std::optional<qint64> integer(const QString& key) const override;
    std::optional<QString> text(const QString& key) const override;

    void setBoolean(const QString& key, bool value) override;
    void setInteger(const QString& key, qint64 value) override;
    void setText(const QString& key, const QString& value) override;

private:
    void store(const QString& key, const QVariant& value);

    QHash<QString, QVariant> m_values;
    QStringList m_written;
};

} // namespace tavrin
