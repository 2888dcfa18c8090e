#pragma once

#include <QCoreApplication>

namespace tavrin::test {

// Runs the event loop until it is idle, so that the tasks of a model that
// was just destroyed see it is gone and end: their frames are freed, and
// the leak check has nothing to report.
inline void finishPendingTasks()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
}

} // namespace tavrin::test
