#pragma once

#include "SnippetModel/Snippet.h"

#include <QList>

namespace tavrin {

// The item has a variable of its own (not one of its set's globals) that
// runs a shell command or a script with the user's permissions.
bool runsCommands(const Snippet& item);
bool anyRunsCommands(const QList<Snippet>& items);

} // namespace tavrin
