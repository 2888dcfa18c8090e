#pragma once

#include <QtGlobal>

namespace tavrin::test {

// A process that has ended is gone from /proc, or a zombie nobody reaped.
bool hasEnded(qint64 pid);
// The process ends within two seconds.
bool endsSoon(qint64 pid);

} // namespace tavrin::test
