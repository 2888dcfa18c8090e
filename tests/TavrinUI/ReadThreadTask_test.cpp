#include "TavrinUI/ReadThreadTask.h"

#include "tests/EspansoCLI/StandIn.h"
#include "tests/TavrinUI/ModelTesting.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <stdexcept>

using namespace tavrin;
using test::await;

namespace {

// Counts its copies, and tells the thread it was last dropped on.
struct Tracked {
    std::shared_ptr<int> copies = std::make_shared<int>(0);
    std::shared_ptr<QThread*> droppedOn;

    Tracked() = default;
    Tracked(Tracked&&) = default;
    Tracked& operator=(Tracked&&) = default;
    Tracked(const Tracked& other)
        : copies(other.copies)
        , droppedOn(other.droppedOn)
    {
        ++*copies;
    }
    ~Tracked()
    {
        if (droppedOn)
            *droppedOn = QThread::currentThread();
    }
};

struct Outcome {
    QThread* workedOn = nullptr;
    QThread* resumedOn = nullptr;
    Tracked result;
};

// Built outside the coroutine: a lambda in a coroutine must not copy its locals.
ReadThreadTask<Tracked> trackedWork(QThread** workedOn, std::shared_ptr<QThread*> heldDroppedOn)
{
    Tracked held;
    held.droppedOn = std::move(heldDroppedOn);
    return ReadThreadTask<Tracked>([workedOn, held = std::move(held)] {
        *workedOn = QThread::currentThread();
        return Tracked();
    });
}

QCoro::Task<Outcome> awaitTrackedWork(std::shared_ptr<QThread*> heldDroppedOn)
{
    Outcome outcome;
    outcome.result = co_await trackedWork(&outcome.workedOn, std::move(heldDroppedOn));
    outcome.resumedOn = QThread::currentThread();
    co_return outcome;
}

TEST(ReadThreadTask, RunsOnAReadThreadAndResumesOnTheAwaitingOneWithTheResultMoved)
{
    const auto heldDroppedOn = std::make_shared<QThread*>(nullptr);
    const Outcome outcome = await(awaitTrackedWork(heldDroppedOn));
    EXPECT_NE(outcome.workedOn, nullptr);
    EXPECT_NE(outcome.workedOn, QThread::currentThread());
    EXPECT_EQ(outcome.resumedOn, QThread::currentThread());
    EXPECT_EQ(*outcome.result.copies, 0);
    // What the work held went with it, on its thread.
    test::settle();
    EXPECT_EQ(*heldDroppedOn, outcome.workedOn);
}

ReadThreadTask<int> failingWork()
{
    return ReadThreadTask<int>([]() -> int { throw std::runtime_error("unreadable"); });
}

QCoro::Task<QString> awaitFailingWork()
{
    try {
        co_await failingWork();
    } catch (const std::runtime_error& error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

TEST(ReadThreadTask, AFailureOfTheWorkIsThrownWhereItIsAwaited)
{
    EXPECT_EQ(await(awaitFailingWork()), "unreadable");
}

// Work that waits on the read thread until the test lets it end.
ReadThreadTask<int> heldWork(std::shared_ptr<std::latch> released, CoroutineWaits* waits)
{
    return ReadThreadTask<int>(
        [released] {
            released->wait();
            return 7;
        },
        waits);
}

QCoro::Task<> awaitHeldWork(std::shared_ptr<std::latch> released, CoroutineWaits* waits, QList<int>* results)
{
    results->append(co_await heldWork(std::move(released), waits));
}

// Its owner gone, a coroutine is not left waiting for work whose end no
// event loop may deliver: it resumes at once with nothing, and the work's
// end, when it comes, resumes nothing.
TEST(ReadThreadTask, TheEndOfTheWaitsOwnerResumesTheCoroutineAtOnceWithNothing)
{
    auto owner = std::make_unique<QObject>();
    auto* waits = new CoroutineWaits(owner.get());
    const auto released = std::make_shared<std::latch>(1);
    QList<int> results;
    QCoro::Task<> task = awaitHeldWork(released, waits, &results);
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.isEmpty());

    owner.reset();
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(results, QList<int> {0});
    released->count_down();
    folderReadPool().waitForDone();
    test::settle();
    EXPECT_EQ(results, QList<int> {0});

    // Without the owner's end, the work's result arrives.
    QObject stays;
    const auto free = std::make_shared<std::latch>(0);
    await(awaitHeldWork(free, new CoroutineWaits(&stays), &results));
    EXPECT_EQ(results, (QList<int> {0, 7}));
}

// Records the order its events and the coroutine came in.
class Recorder : public QObject {
public:
    QStringList order;

protected:
    void customEvent(QEvent* event) override { order << QString::number(int(event->type()) - QEvent::User); }
};

QCoro::Task<> awaitPendingEvents(Recorder& recorder)
{
    co_await AfterPendingEvents();
    recorder.order << QStringLiteral("resumed");
}

TEST(AfterPendingEvents, ResumesOnlyOnceTheEventsPostedBeforeAreHandled)
{
    Recorder recorder;
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::Type(QEvent::User + 1)), Qt::LowEventPriority);
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::Type(QEvent::User + 2)));
    QCoro::Task<> task = awaitPendingEvents(recorder);
    EXPECT_TRUE(recorder.order.isEmpty());
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::Type(QEvent::User + 3)));
    await(std::move(task));
    EXPECT_EQ(recorder.order, (QStringList {"2", "3", "1", "resumed"}));
}

} // namespace
