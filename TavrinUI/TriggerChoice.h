#pragma once

#include <QHashFunctions>
#include <QString>

namespace tavrin {

// One abbreviation of another item that a "match" variable can insert, with
// what tells it apart in a list.
struct TriggerChoice {
    QString trigger;
    QString detail;  // the item's description, or a one-line preview of its expansion
    QString setName; // the set that holds the item

    // The set's name, U+001F, the trigger.
    QString id() const { return setName + QChar(0x1F) + trigger; }

    bool operator==(const TriggerChoice&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::TriggerChoice> {
    size_t operator()(const tavrin::TriggerChoice& choice) const
    {
        return qHashMulti(0, choice.trigger, choice.detail, choice.setName);
    }
};
