/*
 * Turns inotify events for several folder trees into batches of changed paths, handed to a
 * callback on a thread of its own. Starting opens the descriptors, fills the watch tree and only
 * then launches the thread, which sleeps in poll until an event, a due batch or the wake
 * descriptor rouses it. From then on the thread alone uses the tree and the batcher, so neither
 * needs a lock. Stopping wakes and joins it before the descriptors are closed.
 */
#include "Platform/InotifyFolderWatch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Every kind of change counts alike: created, removed, renamed, written,
// attributes changed (a file made readable or unreadable).
constexpr quint32 watchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

InotifyFolderWatch::~InotifyFolderWatch()
{
    stop();
}

bool InotifyFolderWatch::start(const QStringList& folders, std::chrono::milliseconds latency, BatchHandler onBatch)
{
    // The descriptor stays set after the thread has ended on a poll error, so even then stop()
    // must come before another start.
    if (m_inotify >= 0 || folders.isEmpty())
        return false;
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotify < 0 || m_wake < 0) {
        closeDescriptors();
        return false;
    }
    const int inotify = m_inotify;
    m_tree = std::make_unique<InotifyWatchTree>(InotifyWatchTree::Calls {
        [inotify](const QString& folder) -> std::expected<int, int> {
            const int watch = ::inotify_add_watch(inotify, QFile::encodeName(folder).constData(), watchedEvents);
            if (watch < 0)
                return std::unexpected(errno);
            return watch;
        },
        [inotify](int watch) { ::inotify_rm_watch(inotify, watch); },
    });
    m_batcher = std::make_unique<ChangeBatcher>(latency);

    QStringList missed;
    // Only the first folder must be watchable. Others that fail are counted as changed, so that
    // the callback still hears of them.
    if (!m_tree->addTop(folders.first(), missed)) {
        closeDescriptors();
        return false;
    }
    for (const QString& folder : folders.sliced(1)) {
        if (!m_tree->addTop(folder, missed))
            missed.append(folder);
    }
    const ChangeBatcher::Clock::time_point now = ChangeBatcher::Clock::now();
    for (const QString& folder : std::as_const(missed))
        m_batcher->add(folder, now);

    m_folders = folders;
    m_onBatch = std::move(onBatch);
    m_thread = std::thread([this] { run(); });
    return true;
}

void InotifyFolderWatch::stop()
{
    if (m_thread.joinable()) {
        // An eventfd is written as an eight-byte number; a nonzero one makes it readable, which
        // ends the poll.
        const quint64 one = 1;
        (void)!::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    closeDescriptors();
}

void InotifyFolderWatch::closeDescriptors()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wake >= 0)
        ::close(m_wake);
    m_inotify = -1;
    m_wake = -1;
}

void InotifyFolderWatch::run()
{
    using namespace std::chrono;
    while (true) {
        int timeout = -1;
        if (const std::optional<ChangeBatcher::Clock::time_point> due = m_batcher->dueTime()) {
            // Rounded up, since 0.4 ms cut to 0 would make poll return at once, over and over,
            // until the batch is due. An overdue batch gives 0, because a negative timeout would
            // wait without limit.
            const auto left = ceil<milliseconds>(*due - ChangeBatcher::Clock::now());
            timeout = int(std::clamp<milliseconds::rep>(left.count(), 0, 60'000));
        }
        pollfd descriptors[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = ::poll(descriptors, 2, timeout);
        if (ready < 0 && errno != EINTR) {
            // The watch ends here; its last word is that anything may have changed.
            m_onBatch(m_folders);
            return;
        }
        // After EINTR both revents are still the zeros set above, so the loop goes on. A stop wins
        // over waiting events, and whatever the batcher still holds is not delivered.
        if (descriptors[1].revents != 0)
            return;
        if (descriptors[0].revents & POLLIN)
            readEvents();
        if (std::optional<QStringList> batch = m_batcher->takeIfDue(ChangeBatcher::Clock::now()))
            m_onBatch(*batch);
    }
}

void InotifyFolderWatch::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t count = ::read(m_inotify, buffer, sizeof buffer);
        if (count <= 0)
            return; // EAGAIN: the queue is empty
        const ChangeBatcher::Clock::time_point now = ChangeBatcher::Clock::now();
        for (ssize_t offset = 0; offset < count;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof event;
            const QString decodedName = event.len > 0 ? QFile::decodeName(QByteArray(name, qstrnlen(name, event.len)))
                                                      : QString();
            for (const QString& path : m_tree->handle({event.wd, event.mask, decodedName}))
                m_batcher->add(path, now);
            // The length counts the null bytes that pad the name: "a.txt" with len 16 decodes to 5
            // characters, yet the next event starts 16 + 16 = 32 bytes on.
            offset += ssize_t(sizeof event) + event.len;
        }
    }
}

} // namespace tavrin
