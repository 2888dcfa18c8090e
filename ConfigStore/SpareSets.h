#pragma once

#include "SnippetModel/SnippetSet.h"

#include <QList>

namespace tavrin {

// A copy of a picture's set list that shares its array with nothing, made
// ahead of the next reload and off the user's wait: a reload that keeps
// most sets then replaces only those it builds again, where copying every
// kept set (a few reference counts each) would grow with the folder. It
// holds the list it copies, so that no later list can take that list's
// address while the spare lives: the same address then means the same list.
class SpareSets {
public:
    SpareSets() = default;
    explicit SpareSets(const QList<SnippetSet>& source);

    // Whether this is a copy of `sets` that may be changed in place.
    bool copies(const QList<SnippetSet>& sets) const;
    // The copy, taken out: the spare copies nothing afterwards.
    QList<SnippetSet> take();

private:
    QList<SnippetSet> m_source;
    QList<SnippetSet> m_copy;
};

} // namespace tavrin
