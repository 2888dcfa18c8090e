#include "TavrinUI/AppModel.h"

namespace tavrin {

// Stand-in until the model's loading is merged.
QCoro::Task<> AppModel::load()
{
    setHasLoaded(true);
    co_return;
}

} // namespace tavrin
