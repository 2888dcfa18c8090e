#pragma once

#include "SnippetModel/Hashing.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace tavrin {

// The latest moment Espanso expanded a text, as it recorded the text typed.
struct UsageMoment {
    QString typed;
    QDateTime date;

    bool operator==(const UsageMoment& other) const
    {
        return equalTexts(typed, other.typed) && date == other.date;
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::UsageMoment> {
    size_t operator()(const tavrin::UsageMoment& moment) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, moment.typed);
        // Equal moments in other time zones must hash alike.
        tavrin::hashValue(seed, moment.date.isValid() ? moment.date.toMSecsSinceEpoch() : qint64(0));
        tavrin::hashCombine(seed, moment.date.isValid());
        return seed;
    }
};
