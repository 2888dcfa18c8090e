#pragma once

#include "TavrinUI/FolderReadPool.h"

namespace tavrin {

// Drops the value on a worker thread. What a save replaces (the parse of the
// file as it was, and the items the model held) is as large as the file, and
// freeing it need not keep the user waiting. Only for values that are safe
// to drop on another thread, such as implicitly shared Qt data that no one
// changes. The model's kept threads do it: no thread is made for it while
// the user waits.
template<typename T>
void releaseInBackground(T value)
{
    folderReadPool().start([held = std::move(value)]() mutable { const T dropped = std::move(held); });
}

} // namespace tavrin
