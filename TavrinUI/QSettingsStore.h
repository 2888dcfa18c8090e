#pragma once

#include "TavrinUI/SettingsStore.h"

#include <QSettings>
#include <memory>

namespace tavrin {

// The settings store of the application: QSettings under the application's
// organisation and name. Its file on Linux holds every value as text, so a
// read accepts a value of the wanted type or its text form ("true", "40").
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore();
    explicit QSettingsStore(std::unique_ptr<QSettings> settings);

    std::optional<bool> boolean(const QString& key) const override;
    std::optional<qint64> integer(const QString& key) const override;
    std::optional<QString> text(const QString& key) const override;

    void setBoolean(const QString& key, bool value) override;
    void setInteger(const QString& key, qint64 value) override;
    void setText(const QString& key, const QString& value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tavrin
