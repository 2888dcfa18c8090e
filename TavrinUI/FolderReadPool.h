#pragma once

#include <QThreadPool>

namespace tavrin {

// The threads the model reads the config folder on, kept for as long as the
// process runs. A thread started for each read (the shared pool lets its
// idle threads go after half a minute) costs the reload after an outside
// change about a tenth of its time, before the read even begins. As many
// threads as reads ever ran at once are kept: nearly always one, and one
// more that frees what a read or a save replaced.
QThreadPool& folderReadPool();

} // namespace tavrin
