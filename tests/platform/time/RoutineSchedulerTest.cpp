/*
 * Drives a coroutine scheduler through hand-made frames and checks when, and in what order,
 * routines start, resume, stop and are destroyed. The coroutines at namespace scope play the
 * roles. They write entries such as "b@2" to a journal that a test compares with the expected
 * sequence, while Tracked, Marker and OnDestroy locals make the destruction of coroutine frames
 * visible. Time moves on when a test begins a frame, and the scheduler must be ticked after that.
 * Entries such as "a@0" count on the static Time standing at frame 0 when a test begins.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/time/Routine.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "support/Tracked.h"

namespace {

using engine::LogCapture;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineId;
using engine::RoutineScheduler;
using engine::Time;
using engine::Wait;
using engine::WaitReal;
using engine::WaitUntil;
using testing_support::Tracked;
using Journal = std::vector<std::string>;

// Four frames add up to exactly 0.5 s, so a wait of 0.5 s can be expected in frame 4 without
// allowing for rounding.
constexpr float kFrame = 0.125f; // seconds per test frame; exact in binary

// What happened, and in which frame: "b@2".
void Note(Journal& journal, const std::string& what) { journal.push_back(fmt::format("{}@{}", what, Time::Frame())); }

// Notes its own destruction, to see the order frames are destroyed in.
struct Marker {
    Marker(Journal* journal, std::string name)
        : journal(journal)
        , name(std::move(name))
    {
    }
    // Goes straight to the journal instead of through Note, so the entry reads "~inner" without a
    // frame number.
    ~Marker() { journal->push_back("~" + name); }
    Journal* journal;
    std::string name;
};

// Runs its action when destroyed: a local whose destructor reaches back into the scheduler.
struct OnDestroy {
    explicit OnDestroy(std::function<void()> action)
        : action(std::move(action))
    {
    }
    // Runs in the middle of the frame's teardown, so the action calls the scheduler while a Stop,
    // a StopAll or the scheduler's own destructor is still at work.
    ~OnDestroy() { action(); }
    std::function<void()> action;
};

// Three parts split by two waits. The coroutine frame keeps the reference and not a copy of the
// journal, so the journal must outlive the routine.
Routine Steps(Journal& journal)
{
    Note(journal, "a");
    co_await NextFrame {};
    Note(journal, "b");
    co_await NextFrame {};
    Note(journal, "c");
}

// The co_return makes this function a coroutine although it has nothing to wait for.
Routine Immediate(Journal& journal)
{
    Note(journal, "only");
    co_return;
}

// Has no end of its own: it lives until it is stopped or its scheduler is destroyed, and the
// Tracked local then lowers *alive. The name is taken by value because a reference to the caller's
// temporary would dangle after the first wait.
Routine EveryFrame(Journal& journal, std::string name, int* alive)
{
    Tracked tracked(alive);
    for (;;) {
        Note(journal, name);
        co_await NextFrame {};
    }
}

// The unreachable co_return is needed: without it this would be an ordinary function that throws
// at the call, before any scheduler is involved.
Routine Throws(std::string what)
{
    throw std::runtime_error(what);
    co_return;
}

class RoutineSchedulerTest : public testing::Test {
protected:
    // The order matters: the tick must see the new frame number and clocks, so the first call
    // resumes routines in frame 1.
    void Frame(float realSeconds = kFrame)
    {
        Time::BeginFrame(realSeconds);
        scheduler.Tick();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // The journal and the counter are declared before the scheduler because members are destroyed
    // in reverse order. Routines still waiting at the end of a test write to both while the
    // scheduler destroys them.
    Journal journal;
    int alive = 0;
    RoutineScheduler scheduler;
    const int owner = 0; // any address serves as an owner
    // Has the same value as the other owner but another address, which is what tells the two
    // apart.
    const int otherOwner = 0;
};

// Start itself runs "a" in frame 0, and the two waits put "b" in frame 1 and "c" in frame 2. The
// third frame shows that an ended routine adds nothing more.
TEST_F(RoutineSchedulerTest, StartRunsTheBodyUpToItsFirstWait)
{
    const RoutineId id = scheduler.Start(Steps(journal), &owner);
    EXPECT_EQ(journal, (Journal { "a@0" }));
    EXPECT_NE(id, RoutineId::Invalid);
    EXPECT_TRUE(scheduler.IsRunning(id));
    EXPECT_EQ(scheduler.Count(), 1u);
    EXPECT_EQ(scheduler.CountOf(&owner), 1u);

    Frames(3);
    EXPECT_EQ(journal, (Journal { "a@0", "b@1", "c@2" }));
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(scheduler.Count(), 0u);
}

// Invalid stands for "nothing left to stop". It is returned both for a body that ran to its end
// inside Start and for an empty Routine that has no body.
TEST_F(RoutineSchedulerTest, ARoutineThatEndsAtOnceGetsNoId)
{
    EXPECT_EQ(scheduler.Start(Immediate(journal), &owner), RoutineId::Invalid);
    EXPECT_EQ(journal, (Journal { "only@0" }));
    EXPECT_EQ(scheduler.Start(Routine {}, &owner), RoutineId::Invalid);
    EXPECT_EQ(scheduler.Count(), 0u);
}

// A stale id must not come to mean the newcomer, or Stop(first) would end the second routine.
TEST_F(RoutineSchedulerTest, IdsAreNeverReused)
{
    const RoutineId first = scheduler.Start(Steps(journal), &owner);
    Frames(2); // ended; its slot is free again
    const RoutineId second = scheduler.Start(Steps(journal), &owner);
    EXPECT_NE(first, second);
    EXPECT_FALSE(scheduler.IsRunning(first));
    EXPECT_FALSE(scheduler.Stop(first));
    EXPECT_TRUE(scheduler.IsRunning(second));
}

// Lets a table row pick the kind of wait as plain data.
enum class Await { Scaled, Real, Frame, UntilTrue };

struct WaitCase {
    const char* name;
    float scale;
    float realSeconds; // per frame
    Await await;
    // Has no effect for Await::Frame and Await::UntilTrue.
    float seconds;
    std::int64_t resumesInFrame; // 0: not within 40 frames
};

// Takes the case by value so that the coroutine frame owns a copy: one caller passes a temporary
// that is gone by the time the wait ends.
Routine AwaitOnce(WaitCase c, std::int64_t* resumedIn)
{
    switch (c.await) {
    case Await::Scaled:
        co_await Wait(c.seconds);
        break;
    case Await::Real:
        co_await WaitReal(c.seconds);
        break;
    case Await::Frame:
        co_await NextFrame {};
        break;
    case Await::UntilTrue:
        co_await WaitUntil([] { return true; });
        break;
    }
    *resumedIn = Time::Frame();
}

class RoutineSchedulerWait : public RoutineSchedulerTest, public testing::WithParamInterface<WaitCase> { };

TEST_P(RoutineSchedulerWait, ResumesInTheExpectedFrame)
{
    const WaitCase& c = GetParam();
    Time::SetScale(c.scale);
    // Zero doubles as "not resumed yet". It cannot be mistaken for a result, since the first Frame
    // call already moves the counter past it.
    std::int64_t resumedIn = 0;
    scheduler.Start(AwaitOnce(c, &resumedIn), &owner);
    for (int i = 0; i < 40 && resumedIn == 0; ++i)
        Frame(c.realSeconds);
    EXPECT_EQ(resumedIn, c.resumesInFrame);
}

const WaitCase kWaitCases[] = {
    // name, time scale, real seconds per frame, wait, seconds, frame it resumes in (0: none)
    { "Scaled", 1.0f, kFrame, Await::Scaled, 0.5f, 4 },
    { "ScaledAtHalfSpeed", 0.5f, kFrame, Await::Scaled, 0.5f, 8 },
    { "ScaledStandsStillAtScaleZero", 0.0f, kFrame, Await::Scaled, 0.5f, 0 },
    { "ScaledZeroIsOneFrame", 1.0f, kFrame, Await::Scaled, 0.0f, 1 },
    { "ScaledZeroAtScaleZeroIsOneFrame", 0.0f, kFrame, Await::Scaled, 0.0f, 1 },
    { "ScaledNegativeIsOneFrame", 1.0f, kFrame, Await::Scaled, -1.0f, 1 },
    { "ScaledShorterThanAFrame", 1.0f, kFrame, Await::Scaled, 0.01f, 1 },
    { "ScaledCountsCappedFrames", 1.0f, 1.0f, Await::Scaled, 0.6f, 2 },
    { "RealGoesOnAtScaleZero", 0.0f, kFrame, Await::Real, 0.5f, 4 },
    { "RealIgnoresSlowMotion", 0.02f, kFrame, Await::Real, 0.5f, 4 },
    { "RealIsNotCapped", 1.0f, 1.0f, Await::Real, 0.6f, 1 },
    { "RealZeroIsOneFrame", 1.0f, kFrame, Await::Real, 0.0f, 1 },
    { "NextFrame", 1.0f, kFrame, Await::Frame, 0.0f, 1 },
    { "NextFrameAtScaleZero", 0.0f, kFrame, Await::Frame, 0.0f, 1 },
    { "UntilAlreadyTrueIsOneFrame", 0.0f, kFrame, Await::UntilTrue, 0.0f, 1 },
};

// The names become part of the test names, where GoogleTest accepts no spaces and no duplicates.
INSTANTIATE_TEST_SUITE_P(RoutineScheduler, RoutineSchedulerWait, testing::ValuesIn(kWaitCases),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Start and Tick share a frame here, so a wait of zero or a predicate that is already true would
// be due at once if the scheduler did not hold it back until the next frame.
TEST_F(RoutineSchedulerTest, AWaitBegunBeforeTheTickEndsInALaterFrame)
{
    for (Await await : { Await::Scaled, Await::Real, Await::Frame, Await::UntilTrue }) {
        SCOPED_TRACE(static_cast<int>(await));
        Time::BeginFrame(kFrame); // frame steps run before the routines: Start comes first
        std::int64_t resumedIn = 0;
        scheduler.Start(AwaitOnce(WaitCase { "", 1.0f, kFrame, await, 0.0f, 0 }, &resumedIn), &owner);
        // Frames go on counting from one kind of wait to the next, so the expectation is relative
        // to this number: the first pass starts in frame 1 and resumes in 2, the second starts in
        // 3 and resumes in 4.
        const std::int64_t startFrame = Time::Frame();
        scheduler.Tick();
        EXPECT_EQ(resumedIn, 0);
        Frame();
        EXPECT_EQ(resumedIn, startFrame + 1);
    }
}

// Eases the time scale back to 1 from the slow motion of a closed menu: +0.04 per 0.03 s.
Routine FadeTimeScale(int* waits)
{
    Time::SetScale(0.02f);
    // From 0.02 the 24th step reaches 0.98, still below 1, and the 25th reaches 1.02. The loop
    // therefore waits 25 times.
    while (Time::Scale() < 1.0f) {
        Time::SetScale(Time::Scale() + 0.04f);
        co_await Wait(0.03f);
        ++*waits;
    }
    // The last step overshoots to about 1.02, and the test compares the scale with exactly 1.
    Time::SetScale(1.0f);
}

TEST_F(RoutineSchedulerTest, ScaledWaitsFollowAChangingTimeScale)
{
    int waits = 0;
    const RoutineId id = scheduler.Start(FadeTimeScale(&waits), &owner);
    // The first wait, at scale 0.06, takes about 30 frames for its 0.03 s, and later ones take
    // fewer as the scale rises. The limit of 600 frames keeps the test finite if the fade does not
    // end.
    for (int i = 0; i < 600 && scheduler.IsRunning(id); ++i)
        Frame(1.0f / 60.0f);
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(waits, 25);
    EXPECT_EQ(Time::Scale(), 1.0f);
}

// The predicate reads the flag through a pointer each time it is asked, so the test can change the
// answer between frames.
Routine AwaitFlag(const bool* flag, int* asked, Journal& journal)
{
    co_await WaitUntil([flag, asked] {
        ++*asked;
        return *flag;
    });
    Note(journal, "done");
}

// Start does not ask the predicate. Frames 1 to 3 ask once each and get false. Frame 4 asks, gets
// true and resumes the routine in the same tick, and frame 5 has nothing left to ask.
TEST_F(RoutineSchedulerTest, WaitUntilAsksOncePerTickFromTheNextFrame)
{
    bool flag = false;
    int asked = 0;
    scheduler.Start(AwaitFlag(&flag, &asked, journal), &owner);
    EXPECT_EQ(asked, 0);
    Frames(3);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(journal.empty());
    flag = true;
    Frame();
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(journal, (Journal { "done@4" }));
    Frame();
    EXPECT_EQ(asked, 4);
}

Routine AwaitThrowingPredicate(Journal& journal, bool catchIt)
{
    try {
        // The return type is spelled out because a body that only throws would be deduced as
        // returning void, which is no predicate.
        co_await WaitUntil([]() -> bool { throw std::runtime_error("no signal"); });
    } catch (const std::exception& e) {
        // Rethrowing lets the exception leave the body, so that it becomes the scheduler's to
        // handle.
        if (!catchIt) throw;
        Note(journal, std::string("caught ") + e.what());
    }
    // A further wait shows that the routine is still scheduled normally after catching.
    co_await NextFrame {};
    Note(journal, "after");
}

// The exception is raised at the co_await, where the routine can catch it, and then nothing is
// logged. Uncaught, it ends the routine and is logged once, but does not escape from the tick.
TEST_F(RoutineSchedulerTest, APredicatesExceptionComesOutOfTheWait)
{
    LogCapture capture;
    scheduler.Start(AwaitThrowingPredicate(journal, true), &owner);
    Frames(2);
    EXPECT_EQ(journal, (Journal { "caught no signal@1", "after@2" }));
    EXPECT_EQ(capture.Count("routine:"), 0u);

    journal.clear();
    const RoutineId id = scheduler.Start(AwaitThrowingPredicate(journal, false), &owner);
    EXPECT_NO_THROW(Frames(2));
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(capture.Count("ended by an exception: no signal"), 1u);
}

Routine StopsOwnerFromPredicate(RoutineScheduler& scheduler, const void* owner, Journal& journal, int* alive)
{
    Tracked tracked(alive);
    // Runs while the scheduler is evaluating this very wait, so the routine is stopped from within
    // its own predicate.
    co_await WaitUntil([&scheduler, owner] {
        scheduler.StopAll(owner);
        return false;
    });
    // This entry would betray a resumption after the stop. The test expects the journal to stay
    // empty.
    Note(journal, "resumed once more");
    co_await NextFrame {};
    Note(journal, "never");
}

// The second routine comes after the first in the same tick, so the empty journal also shows that
// it was stopped before its turn. The count of zero proves that both frames are gone when the tick
// returns.
TEST_F(RoutineSchedulerTest, APredicateMayStopItsOwnRoutine)
{
    scheduler.Start(StopsOwnerFromPredicate(scheduler, &owner, journal, &alive), &owner);
    scheduler.Start(EveryFrame(journal, "same owner", &alive), &owner);
    journal.clear();
    Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scheduler.Count(), 0u);
}

Routine Inner(Journal& journal, bool waits)
{
    // Declared first, so it is destroyed after the last Note and "~inner" follows "inner end".
    Marker marker(&journal, "inner");
    Note(journal, "inner start");
    if (waits) co_await NextFrame {};
    Note(journal, "inner end");
}

Routine Outer(Journal& journal, bool innerWaits)
{
    Marker marker(&journal, "outer");
    Note(journal, "outer start");
    // The awaited Routine is a temporary that dies at the end of this statement, which is why
    // "~inner" comes before "outer after inner".
    co_await Inner(journal, innerWaits);
    Note(journal, "outer after inner");
    co_await NextFrame {};
    Note(journal, "outer end");
}

// The end of the inner routine resumes the outer one within the same tick: both "inner end" and
// "outer after inner" carry frame 1. The outer routine's own wait then costs the next frame.
TEST_F(RoutineSchedulerTest, AnAwaitedRoutineRunsFirstAndItsParentGoesOnInTheSameTick)
{
    scheduler.Start(Outer(journal, true), &owner);
    EXPECT_EQ(journal, (Journal { "outer start@0", "inner start@0" }));
    Frame();
    EXPECT_EQ(journal, (Journal { "outer start@0", "inner start@0", "inner end@1", "~inner", "outer after inner@1" }));
    Frame();
    EXPECT_EQ(journal.back(), "~outer");
    EXPECT_EQ(journal[journal.size() - 2], "outer end@2");
    EXPECT_EQ(scheduler.Count(), 0u);
}

// Everything up to the outer routine's own wait happens inside Start, in frame 0. That wait is
// still pending when the test ends, and the scheduler destroys the routine together with the
// fixture.
TEST_F(RoutineSchedulerTest, AnAwaitedRoutineThatEndsAtOnceDoesNotCostAFrame)
{
    scheduler.Start(Outer(journal, false), &owner);
    EXPECT_EQ(journal, (Journal { "outer start@0", "inner start@0", "inner end@0", "~inner", "outer after inner@0" }));
}

// 0.25 s is two test frames.
Routine Deepest(Journal& journal)
{
    co_await Wait(0.25f);
    Note(journal, "deepest");
}

Routine Middle(Journal& journal)
{
    Routine deepest = Deepest(journal); // awaited as a local, not a temporary
    // Awaiting a named Routine leaves the handle in place, which makes the second co_await below
    // possible.
    co_await deepest;
    co_await deepest; // already ended: goes straight on
    // An empty Routine counts as already ended, so this does not suspend for a frame either.
    co_await Routine {};
    Note(journal, "middle");
}

Routine Top(Journal& journal)
{
    co_await Middle(journal);
    Note(journal, "top");
}

// One wait at the bottom holds up three levels. When it ends in frame 2, each level finishes and
// hands on to its parent within that tick, so nesting adds no delay.
TEST_F(RoutineSchedulerTest, NestingGoesSeveralLevelsDeep)
{
    scheduler.Start(Top(journal), &owner);
    Frame();
    EXPECT_TRUE(journal.empty());
    Frame();
    EXPECT_EQ(journal, (Journal { "deepest@2", "middle@2", "top@2" }));
}

// Waits first so that the exception arises inside a tick and not inside Start.
Routine ThrowsAfterAFrame(Journal& journal)
{
    Marker marker(&journal, "thrower");
    co_await NextFrame {};
    throw std::runtime_error("axle broke");
}

Routine CatchesChild(Journal& journal)
{
    try {
        co_await ThrowsAfterAFrame(journal);
    } catch (const std::exception& e) {
        Note(journal, std::string("caught ") + e.what());
    }
}

Routine LetsChildThrow(Journal& journal)
{
    Marker marker(&journal, "parent");
    co_await ThrowsAfterAFrame(journal);
    Note(journal, "never");
}

// Unwinding destroys the child's locals before the parent's handler runs, hence "~thrower" before
// "caught". If the parent lets the exception through, its locals go next and the scheduler writes
// a single log line, although two routines were crossed.
TEST_F(RoutineSchedulerTest, AnAwaitedRoutinesExceptionReachesItsParent)
{
    LogCapture capture;
    scheduler.Start(CatchesChild(journal), &owner);
    Frame();
    EXPECT_EQ(journal, (Journal { "~thrower", "caught axle broke@1" }));
    EXPECT_EQ(capture.Count("routine:"), 0u);

    journal.clear();
    scheduler.Start(LetsChildThrow(journal), &owner);
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(journal, (Journal { "~thrower", "~parent" }));
    EXPECT_EQ(capture.Count("routine:"), 1u);
    EXPECT_EQ(capture.Count("ended by an exception: axle broke"), 1u);
    EXPECT_EQ(scheduler.Count(), 0u);
}

// The child awaited here does not end by itself, so parent and child together keep two Tracked
// objects alive.
Routine Parent(Journal& journal, int* alive)
{
    Tracked tracked(alive);
    Marker marker(&journal, "parent");
    co_await EveryFrame(journal, "child", alive);
}

// The child has no Marker, so its destruction shows in the counter falling from 2 to 0, while the
// journal names the parent alone. Stopping an ended or invalid id is harmless and returns false.
TEST_F(RoutineSchedulerTest, StopDestroysTheRoutineAndWhatItAwaitsInnermostFirst)
{
    const RoutineId id = scheduler.Start(Parent(journal, &alive), &owner);
    Frame();
    EXPECT_EQ(alive, 2);
    journal.clear();

    EXPECT_TRUE(scheduler.Stop(id));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(journal, (Journal { "~parent" }));
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(scheduler.Count(), 0u);
    Frames(3);
    EXPECT_EQ(journal, (Journal { "~parent" }));
    EXPECT_FALSE(scheduler.Stop(id));
    EXPECT_FALSE(scheduler.Stop(RoutineId::Invalid));
}

// The awaited inner routine was created after the outer Marker, so it is destroyed before it.
TEST_F(RoutineSchedulerTest, StopDestroysNestedFramesBeforeTheirParents)
{
    const RoutineId id = scheduler.Start(Outer(journal, true), &owner);
    journal.clear();
    scheduler.Stop(id);
    EXPECT_EQ(journal, (Journal { "~inner", "~outer" }));
}

// The id is passed by pointer because it is not known until Start returns.
Routine StopsItself(RoutineScheduler& scheduler, const RoutineId* self, Journal& journal, int* alive)
{
    Tracked tracked(alive);
    // Needed before *self is read: during the first part Start has not returned, and the id would
    // still be Invalid.
    co_await NextFrame {};
    // The stop takes effect at once for queries, but the running body cannot be destroyed under
    // its own feet. It carries on to the next wait and is destroyed there, within the same tick.
    EXPECT_TRUE(scheduler.Stop(*self));
    EXPECT_FALSE(scheduler.IsRunning(*self));
    EXPECT_FALSE(scheduler.Stop(*self));
    Note(journal, "goes on to its next wait"); // as a stopped routine does
    co_await NextFrame {};
    Note(journal, "never");
}

TEST_F(RoutineSchedulerTest, ARoutineCanStopItself)
{
    RoutineId self = RoutineId::Invalid;
    self = scheduler.Start(StopsItself(scheduler, &self, journal, &alive), &owner);
    Frame();
    EXPECT_EQ(journal, (Journal { "goes on to its next wait@1" }));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scheduler.Count(), 0u);
    Frames(2);
    EXPECT_EQ(journal.size(), 1u);
}

// inFirstPart chooses whether StopAll is called from inside Start or from inside a tick.
Routine StopsItsOwner(RoutineScheduler& scheduler, const void* owner, Journal& journal, int* alive, bool inFirstPart)
{
    Tracked tracked(alive);
    if (!inFirstPart) co_await NextFrame {};
    Note(journal, "stopper");
    scheduler.StopAll(owner);
    co_await NextFrame {};
    Note(journal, "never");
}

// "first" has had its turn before the stopper runs, "later" is due afterwards and must be skipped,
// and "other" belongs to another owner and goes on. One Tracked object is therefore left, and the
// second frame adds just one entry to the three.
TEST_F(RoutineSchedulerTest, StopAllOfItsOwnerFromInsideARunningRoutine)
{
    scheduler.Start(EveryFrame(journal, "first", &alive), &owner);
    scheduler.Start(StopsItsOwner(scheduler, &owner, journal, &alive, false), &owner);
    scheduler.Start(EveryFrame(journal, "later", &alive), &owner); // due after the stopper in the same tick
    scheduler.Start(EveryFrame(journal, "other", &alive), &otherOwner);
    journal.clear();

    Frame();
    EXPECT_EQ(journal, (Journal { "first@1", "stopper@1", "other@1" }));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(scheduler.CountOf(&owner), 0u);
    EXPECT_EQ(scheduler.CountOf(&otherOwner), 1u);
    Frame();
    EXPECT_EQ(journal.back(), "other@2");
    EXPECT_EQ(journal.size(), 4u);
}

// The routine stops itself before Start has returned, so Start has nothing to hand out and returns
// Invalid.
TEST_F(RoutineSchedulerTest, StopAllInTheFirstPartLeavesNothingRunning)
{
    scheduler.Start(EveryFrame(journal, "first", &alive), &owner);
    EXPECT_EQ(scheduler.Start(StopsItsOwner(scheduler, &owner, journal, &alive, true), &owner), RoutineId::Invalid);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scheduler.Count(), 0u);
}

// Loops over long waits so that, in this test, the guard fires because the routine is stopped and
// not because it ended.
Routine WaitsWithGuard(std::function<void()> onDestroy)
{
    OnDestroy local(std::move(onDestroy));
    for (;;)
        co_await Wait(10.0f);
}

TEST_F(RoutineSchedulerTest, DestructorsMayStopAndStartRoutinesWhileStopping)
{
    // Declared ahead and captured by reference: the guard is built before the second routine
    // exists, yet must see its id when it runs.
    RoutineId second = RoutineId::Invalid;
    bool stoppedSecond = false;
    scheduler.Start(WaitsWithGuard([&] {
        stoppedSecond = scheduler.Stop(second);
        scheduler.Start(EveryFrame(journal, "started while stopping", &alive), &owner);
    }),
        &owner);
    second = scheduler.Start(EveryFrame(journal, "second", &alive), &owner);

    // Destroying the first routine runs its guard, which stops the second one and starts a third
    // while StopAll is still under way. Stop returning true shows that the second was still
    // running then.
    scheduler.StopAll(&owner);
    EXPECT_TRUE(stoppedSecond);
    EXPECT_FALSE(scheduler.IsRunning(second));
    // Started after StopAll began, so left alone.
    EXPECT_EQ(scheduler.CountOf(&owner), 1u);
    EXPECT_EQ(alive, 1);
}

Routine StartsAnother(RoutineScheduler& scheduler, const void* owner, Journal& journal, int* alive)
{
    co_await NextFrame {};
    Note(journal, "starter");
    scheduler.Start(EveryFrame(journal, "started", alive), owner);
    Note(journal, "starter again");
}

// Start may be called from inside a tick. The new routine runs to its first wait immediately,
// between the two entries of its starter, and is not resumed again until frame 2.
TEST_F(RoutineSchedulerTest, ARoutineStartedDuringATickRunsItsFirstPartOnly)
{
    scheduler.Start(StartsAnother(scheduler, &owner, journal, &alive), &owner);
    Frame();
    EXPECT_EQ(journal, (Journal { "starter@1", "started@1", "starter again@1" }));
    Frame();
    EXPECT_EQ(journal.back(), "started@2");
    EXPECT_EQ(journal.size(), 4u);
}

Routine Named(Journal& journal, std::string name, Await await, float seconds)
{
    switch (await) {
    case Await::Scaled:
        co_await Wait(seconds);
        break;
    case Await::Real:
        co_await WaitReal(seconds);
        break;
    case Await::Frame:
        co_await NextFrame {};
        break;
    case Await::UntilTrue:
        co_await WaitUntil([] { return true; });
        break;
    }
    // Leaves out the frame number, since the callers check order and not time.
    journal.push_back(name);
}

// One frame of 0.125 s makes all six due together. Sorting by wake-up time would put D, with its
// wait of zero, ahead of A, so the result shows that start order decides, across owners too.
TEST_F(RoutineSchedulerTest, RoutinesDueInTheSameTickResumeInStartOrder)
{
    // Started in the reverse of their wake-up times, and over every kind of wait.
    scheduler.Start(Named(journal, "A", Await::Scaled, 0.125f), &owner);
    scheduler.Start(Named(journal, "B", Await::UntilTrue, 0.0f), &otherOwner);
    scheduler.Start(Named(journal, "C", Await::Real, 0.0625f), &owner);
    scheduler.Start(Named(journal, "D", Await::Scaled, 0.0f), &owner);
    scheduler.Start(Named(journal, "E", Await::Frame, 0.0f), &owner);
    scheduler.Start(Named(journal, "F", Await::Scaled, 0.0625f), &owner);
    Frame();
    EXPECT_EQ(journal, (Journal { "A", "B", "C", "D", "E", "F" }));
}

Routine ThrowsLater(int* alive, bool standard)
{
    Tracked tracked(alive);
    co_await NextFrame {};
    if (standard) throw std::logic_error("gearbox jammed");
    // An int has no what(), so the log has to use a fixed text instead.
    throw 42;
}

TEST_F(RoutineSchedulerTest, AnExceptionEndsOnlyItsRoutineWithOneLogLine)
{
    struct Case {
        const char* what; // text the log line ends with
        bool standard;
    };
    const Case cases[] = {
        // end of the log line, thrown as a std::exception
        { "gearbox jammed", true },
        { "not a std::exception", false },
    };
    // Started once, outside the loop, so it has to survive both exceptions.
    scheduler.Start(EveryFrame(journal, "bystander", &alive), &owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        journal.clear();
        const RoutineId id = scheduler.Start(ThrowsLater(&alive, c.standard), &owner);
        EXPECT_NO_THROW(Frame());
        EXPECT_FALSE(scheduler.IsRunning(id));
        EXPECT_EQ(alive, 1); // the thrower's locals are gone, the bystander's remain
        // An ASSERT, because the next line indexes the first log line.
        ASSERT_EQ(capture.Lines().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(capture.Lines()[0].rfind("routine: ", 0), 0u);
        EXPECT_EQ(capture.Count(fmt::format("ended by an exception: {}", c.what)), 1u);
        EXPECT_EQ(journal.size(), 1u); // the bystander ran on
    }
    EXPECT_EQ(scheduler.Count(), 1u);
}

// The first part runs inside Start, so the exception surfaces there. Start logs it and returns
// Invalid instead of passing it on to the caller.
TEST_F(RoutineSchedulerTest, AnExceptionInTheFirstPartEndsItAtStart)
{
    LogCapture capture;
    RoutineId id = RoutineId::Invalid;
    EXPECT_NO_THROW(id = scheduler.Start(Throws("no fuel"), &owner));
    EXPECT_EQ(id, RoutineId::Invalid);
    EXPECT_EQ(capture.Count("routine: "), 1u);
    EXPECT_EQ(capture.Count("ended by an exception: no fuel"), 1u);
    EXPECT_EQ(scheduler.Count(), 0u);
}

// Its guard calls Start on a scheduler that is already being destroyed. That call must return
// Invalid.
Routine StartsWhileDestroyed(RoutineScheduler& scheduler, Journal& journal, int* alive)
{
    OnDestroy local([&scheduler, &journal, alive] {
        EXPECT_EQ(scheduler.Start(EveryFrame(journal, "refused", alive), nullptr), RoutineId::Invalid);
    });
    co_await Wait(100.0f);
}

// The inner block ends the scheduler's life before the checks. The three Tracked objects belong to
// "a", the parent and its child. The missing "refused@0" shows that the refused routine's body was
// not even entered.
TEST_F(RoutineSchedulerTest, DestroyingTheSchedulerDestroysEveryFrame)
{
    {
        RoutineScheduler local;
        local.Start(EveryFrame(journal, "a", &alive), &owner);
        local.Start(Parent(journal, &alive), &owner);
        local.Start(StartsWhileDestroyed(local, journal, &alive), &owner);
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "refused@0"), 0);
}

// The stopped routines had 1000 s to go. The short wait still ends after its two frames, and the
// count of zero shows that nothing is left of the 500.
TEST_F(RoutineSchedulerTest, StoppedLongWaitsDoNotHoldUpOthers)
{
    std::vector<RoutineId> ids;
    for (int i = 0; i < 500; ++i)
        ids.push_back(scheduler.Start(Named(journal, "long", Await::Scaled, 1000.0f), &owner));
    for (RoutineId id : ids)
        scheduler.Stop(id);
    scheduler.Start(Named(journal, "short", Await::Scaled, 0.25f), &owner);
    Frames(2);
    EXPECT_EQ(journal, (Journal { "short" }));
    EXPECT_EQ(scheduler.Count(), 0u);
}

} // namespace
