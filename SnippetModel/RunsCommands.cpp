/*
 * Finds items whose own variables include one of type shell or script; an empty list gives false.
 */
#include "SnippetModel/RunsCommands.h"

#include <algorithm>

namespace tavrin {

bool runsCommands(const Snippet& item)
{
    // The types are compared exactly, so "Shell" does not count.
    return std::any_of(item.variables().cbegin(), item.variables().cend(), [](const SnippetVariable& variable) {
        return variable.type == u"shell" || variable.type == u"script";
    });
}

bool anyRunsCommands(const QList<Snippet>& items)
{
    return std::any_of(items.cbegin(), items.cend(), [](const Snippet& item) { return runsCommands(item); });
}

} // namespace tavrin
