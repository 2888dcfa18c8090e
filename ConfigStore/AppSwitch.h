#pragma once

#include "SnippetModel/Hashing.h"

namespace tavrin {

// What a per-application file switches on or off: a set, by the path of
// its file below match/ (work/mail.yml), or an installed package, by its
// folder name under match/packages/.
struct AppSwitch {
    enum class Kind { set, package };

    Kind kind = Kind::set;
    QString name;

    static AppSwitch set(QString path) { return {Kind::set, std::move(path)}; }
    static AppSwitch package(QString name) { return {Kind::package, std::move(name)}; }

    // The pattern written into "extra_includes" or "extra_excludes",
    // relative to config/. The name's glob characters are escaped, so the
    // entry matches this set alone.
    QString entry() const;
    // The path, relative to the config folder, whose inclusion decides
    // whether the set or package is on.
    QString testedPath() const;

    bool operator==(const AppSwitch& other) const { return kind == other.kind && equalTexts(name, other.name); }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::AppSwitch> {
    size_t operator()(const tavrin::AppSwitch& appSwitch) const
    {
        size_t seed = 0;
        tavrin::hashValue(seed, static_cast<int>(appSwitch.kind));
        tavrin::hashText(seed, appSwitch.name);
        return seed;
    }
};
