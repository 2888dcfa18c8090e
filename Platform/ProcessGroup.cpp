#include "Platform/ProcessGroup.h"

#include <signal.h>
#include <unistd.h>

namespace tavrin {

namespace {

void signalGroup(qint64 leader, int signalNumber)
{
    // kill() with 0 or -1 would reach Tavrin's own group or every process the
    // user owns; only a real child's group is ever signalled.
    if (leader <= 1)
        return;
    ::kill(-static_cast<pid_t>(leader), signalNumber);
}

} // namespace

void ProcessGroup::leadNewGroup()
{
    ::setpgid(0, 0);
}

void ProcessGroup::makeLeader(qint64 child)
{
    if (child > 1)
        ::setpgid(static_cast<pid_t>(child), static_cast<pid_t>(child));
}

void ProcessGroup::terminate(qint64 leader)
{
    signalGroup(leader, SIGTERM);
}

void ProcessGroup::kill(qint64 leader)
{
    signalGroup(leader, SIGKILL);
}

} // namespace tavrin
