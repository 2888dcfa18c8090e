#pragma once

#include <QString>
#include <optional>

namespace tavrin {

// The user's settings outside Espanso's files: Tavrin's app-only
// preferences, its recent Quick Search uses and the last Quick Define set.
// The application keeps them in QSettings, tests in memory. A read names the
// type it wants: a value of another type reads as missing, so a mistyped or
// hand-edited entry falls back on its default instead of failing.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<bool> boolean(const QString& key) const = 0;
    virtual std::optional<qint64> integer(const QString& key) const = 0;
    virtual std::optional<QString> text(const QString& key) const = 0;

    virtual void setBoolean(const QString& key, bool value) = 0;
    virtual void setInteger(const QString& key, qint64 value) = 0;
    virtual void setText(const QString& key, const QString& value) = 0;
};

} // namespace tavrin
