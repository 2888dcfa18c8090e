#pragma once

#include "SnippetModel/EngineOptionValue.h"
#include "SnippetModel/EngineVersion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <variant>

namespace tavrin {

// One of the Espanso options of config/default.yml that the Settings window
// edits: its key as Espanso spells it, what the user sees, the kind of value
// with Espanso's default, and the oldest Espanso that knows it.
struct EngineOption {
    enum class Tab { expansion, espansoUI, timing };

    struct Toggle {
        // No initialiser: g++ would then not let Kind be default-made inside
        // EngineOption; a value-initialised Toggle is false all the same.
        bool defaultValue;
        bool operator==(const Toggle&) const = default;
    };
    struct Number {
        std::optional<qint64> defaultValue; // none where Espanso has no default
        QString unit;
        qint64 lowerBound = 0; // both bounds included; only the editor applies them
        qint64 upperBound = 0;
        bool operator==(const Number& other) const;
    };
    struct Choice {
        QStringList values;
        QString defaultValue;
        bool operator==(const Choice& other) const;
    };
    struct Text {
        std::optional<QString> defaultValue;
        bool operator==(const Text& other) const;
    };
    struct Tokens {
        QStringList defaultValue;
        bool operator==(const Tokens& other) const;
    };
    using Kind = std::variant<Toggle, Number, Choice, Text, Tokens>;

    QString key;
    QString title;
    std::optional<QString> note;
    Tab tab = Tab::expansion;
    Kind kind;
    std::optional<EngineVersion> minimumVersion;

    // The catalog's rows, in the order the Settings window shows them.
    static const QList<EngineOption>& all();
    static QList<EngineOption> options(Tab tab);
    // Exact and case-sensitive, like Espanso's own keys.
    static std::optional<EngineOption> named(QStringView key);

    static const QStringList& toggleKeys();
    static const QStringList& defaultWordSeparators();
    // How the Settings window shows a word separator that is hard to see.
    static QString tokenName(const QString& token);

    std::optional<EngineOptionValue> defaultValue() const;
    // What the file holds under the key: its scalar text or its list (neither
    // when the key is absent). A value this option cannot hold gives none.
    std::optional<EngineOptionValue> value(const std::optional<QString>& text,
                                           const std::optional<QStringList>& list = std::nullopt) const;
    // Without a known version every option counts as supported.
    bool isSupported(const std::optional<EngineVersion>& version) const;

    bool operator==(const EngineOption& other) const;
};

inline constexpr std::array allEngineOptionTabs {EngineOption::Tab::expansion, EngineOption::Tab::espansoUI,
                                                 EngineOption::Tab::timing};

QString textOf(EngineOption::Tab value);
// Exact and case-sensitive: any other text gives no tab.
std::optional<EngineOption::Tab> engineOptionTabFromText(QStringView text);

} // namespace tavrin

// Hashing each kind makes EngineOption::Kind hashable as a std::variant.
template<>
struct std::hash<tavrin::EngineOption::Toggle> {
    size_t operator()(const tavrin::EngineOption::Toggle& kind) const;
};

template<>
struct std::hash<tavrin::EngineOption::Number> {
    size_t operator()(const tavrin::EngineOption::Number& kind) const;
};

template<>
struct std::hash<tavrin::EngineOption::Choice> {
    size_t operator()(const tavrin::EngineOption::Choice& kind) const;
};

template<>
struct std::hash<tavrin::EngineOption::Text> {
    size_t operator()(const tavrin::EngineOption::Text& kind) const;
};

template<>
struct std::hash<tavrin::EngineOption::Tokens> {
    size_t operator()(const tavrin::EngineOption::Tokens& kind) const;
};

template<>
struct std::hash<tavrin::EngineOption> {
    size_t operator()(const tavrin::EngineOption& option) const;
};
