#pragma once

namespace tavrin {

// Where the Statistics window's report came from: Espanso's statistics
// database, or its "stats" command.
enum class StatisticsSource { database, command };

} // namespace tavrin
