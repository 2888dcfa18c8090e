#pragma once

#include <QStringList>
#include <random>

namespace tavrin::bench {

// `count` words picked from the vocabulary, joined by blanks; the same
// generator state gives the same words.
inline QString randomWords(std::mt19937& random, const QStringList& vocabulary, int count)
{
    std::uniform_int_distribution<qsizetype> pick(0, vocabulary.size() - 1);
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(vocabulary[pick(random)]);
    return picked.join(u' ');
}

} // namespace tavrin::bench
