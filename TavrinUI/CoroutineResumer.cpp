/*
 * Carries a waiting coroutine to the thread that is to resume it. ofThisThread gives a link to the
 * calling thread's resumer; resume on that link posts an event that holds the wait, and
 * customEvent resumes the coroutine when the event loop delivers it. The links share a state that
 * can outlive the resumer, and its mutex orders posting against the resumer's destruction.
 */
#include "TavrinUI/CoroutineResumer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace tavrin {

namespace {

class ResumeEvent final : public QEvent {
public:
    static inline const QEvent::Type type = QEvent::Type(QEvent::registerEventType());

    explicit ResumeEvent(std::shared_ptr<WaitingCoroutine> waiting)
        : QEvent(type)
        , waiting(std::move(waiting))
    {
    }

    std::shared_ptr<WaitingCoroutine> waiting;
};

} // namespace

CoroutineResumer::CoroutineResumer(QObject* parent)
    : QObject(parent)
{
    m_link.m_state = std::make_shared<Link::State>();
    m_link.m_state->resumer = this;
}

CoroutineResumer::~CoroutineResumer()
{
    const std::lock_guard lock(m_link.m_state->mutex);
    // Cleared under the lock, so that a resume on another thread has either posted already or
    // finds null and posts nothing. Events still pending go with the QObject.
    m_link.m_state->resumer = nullptr;
}

CoroutineResumer::Link CoroutineResumer::ofThisThread()
{
    // A child of the thread's event dispatcher, so it goes with the event
    // loop; a later loop on the thread gets a new one.
    thread_local QPointer<CoroutineResumer> resumer;
    if (!resumer) {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        Q_ASSERT_X(dispatcher, "CoroutineResumer", "a coroutine awaits on a thread without an event loop");
        resumer = new CoroutineResumer(dispatcher);
    }
    return resumer->m_link;
}

void CoroutineResumer::Link::resume(std::shared_ptr<WaitingCoroutine> waiting, Qt::EventPriority priority) const
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->resumer)
        QCoreApplication::postEvent(m_state->resumer, new ResumeEvent(std::move(waiting)), priority);
}

void CoroutineResumer::customEvent(QEvent* event)
{
    if (event->type() == ResumeEvent::type)
        static_cast<ResumeEvent*>(event)->waiting->resume();
}

} // namespace tavrin
