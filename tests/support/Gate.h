#pragma once

#include <QFuture>
#include <QPromise>

namespace tavrin::test {

// Holds the coroutines that await it until it is opened, then lets every
// later one through. Awaited as a QFuture (`co_await gate.passage`), since
// awaiting a signal with a private tag, such as QTimer::timeout, binds a
// null reference.
struct Gate {
    QPromise<void> promise;
    QFuture<void> passage = promise.future();

    Gate() { promise.start(); }
    void open() { promise.finish(); }
};

} // namespace tavrin::test
