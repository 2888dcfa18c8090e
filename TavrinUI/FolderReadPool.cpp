#include "TavrinUI/FolderReadPool.h"

namespace tavrin {

QThreadPool& folderReadPool()
{
    // Never destroyed: a read may still be ending while the process exits.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *pool;
}

} // namespace tavrin
