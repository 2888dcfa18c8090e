#pragma once

#include <QtGlobal>

namespace tavrin {

// A program Tavrin runs leads a process group of its own, so that a time-out
// or a cancellation can end it together with every child it started: no child
// keeps running or keeps the output pipes open.
class ProcessGroup {
public:
    // Makes the calling process the leader of a new group. Meant for the
    // child between fork and exec, so it only makes async-signal-safe calls.
    static void leadNewGroup();

    // The same, done by the parent for its new child right after fork; a
    // child that has already run its program is left as it is.
    static void makeLeader(qint64 child);

    // Asks every process of the group led by the given process to end
    // (SIGTERM). A group that is gone already is left alone.
    static void terminate(qint64 leader);

    // Ends every process of the group at once (SIGKILL).
    static void kill(qint64 leader);
};

} // namespace tavrin
