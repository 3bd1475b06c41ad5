/*
 * Checks that a Routine handle owns its coroutine frame: a Tracked parameter counts the living
 * frames, and a flag shows whether a body was entered. No scheduler takes part, so bodies stay
 * unstarted.
 */
#include <utility>

#include <gtest/gtest.h>

#include "platform/time/Routine.h"
#include "support/Tracked.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using testing_support::Tracked;

// Tracked is taken by value so that it lives inside the frame and dies with it.
Routine Body(Tracked tracked, bool* ran)
{
    *ran = true;
    co_await NextFrame {};
    (void)tracked;
}

TEST(Routine, AnUnstartedRoutineIsDestroyedWithoutRunning)
{
    int alive = 0;
    bool ran = false;
    {
        Routine routine = Body(Tracked(&alive), &ran);
        EXPECT_TRUE(routine);
        EXPECT_EQ(alive, 1); // the frame's copy of the parameter
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(alive, 0);
}

TEST(Routine, MovingHandsOverTheFrame)
{
    int alive = 0;
    bool ran = false;
    Routine first = Body(Tracked(&alive), &ran);
    Routine second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(alive, 1);

    Routine third = Body(Tracked(&alive), &ran);
    EXPECT_EQ(alive, 2);
    third = std::move(second); // the frame third held is destroyed
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);
    EXPECT_FALSE(ran);

    // Assigning an empty Routine releases the held frame.
    third = Routine {};
    EXPECT_EQ(alive, 0);
}

} // namespace
