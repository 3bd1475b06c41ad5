/*
 * Checks an animation that brings a UI element in by sliding or scaling, and takes it out again.
 * The fixture's bar rests at (0, 20) and slides in from an offset of -370, so it starts at y =
 * -350; the tests step time in fixed frames and compare the pose before, during and after the run.
 * They also cover delay, speed, pausing, easing and the end event, which can chain other
 * animations. The rest pose is taken before a test moves the element, so Play returns to it from
 * wherever the element was put.
 */
#include "platform/ui/RevealAnimation.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/ui/UiTestBase.h"

namespace {

using engine::RevealAnimation;

/// The dashboard's bottom bar "UI/DashBoard/BottomBg", revealed by the engine start.
class RevealAnimationTest : public testing_support::UiTestBase {
protected:
    RevealAnimationTest()
    {
        bar = AddRect(nullptr, "BottomBg", { .5f, 0 }, { .5f, 0 }, { .5f, 0 }, { 0, 20 }, { 800, 80 });
        reveal = bar->gameObject().Add<RevealAnimation>();
        reveal->duration = 0.5f;
        reveal->slideFrom = { 0, -370 };
    }
    engine::UiRect* bar = nullptr;
    RevealAnimation* reveal = nullptr;
};

TEST_F(RevealAnimationTest, SlidesInAfterItsDelay)
{
    bar->SetAnchoredPosition({ 0, -350 }); // hidden by the start shot
    reveal->Play(1.3f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, -350));
    // One second passes, which is less than the 1.3 s delay. The next 30 frames reach 1.5 s, 0.2 s
    // into the slide, and the last 30 reach 2.0 s, past the end at 1.8 s.
    RunFrames(60, 1.0f / 60.0f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, -350)) << "waits its delay";
    RunFrames(30, 1.0f / 60.0f);
    float halfWay = bar->anchoredPosition().y;
    EXPECT_GT(halfWay, -350.0f);
    EXPECT_LT(halfWay, 20.0f);
    RunFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    EXPECT_FALSE(reveal->IsPlaying());
}

TEST_F(RevealAnimationTest, ScalesInFromNothing)
{
    reveal->kind = RevealAnimation::Kind::ScaleIn;
    reveal->Play(0.0f);
    // The start pose is applied by Play itself, before a frame runs, so the element does not show
    // at full size first.
    EXPECT_EQ(bar->transform().localScale(), glm::vec3(0.0f));
    RunFrames(10, 0.02f);
    float partway = bar->transform().localScale().x;
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f);
    RunFrames(30, 0.02f);
    EXPECT_EQ(bar->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(RevealAnimationTest, StandsStillWhileTheGameIsPausedUnlessItRunsOnRealTime)
{
    engine::Time::SetScale(0.0f);
    reveal->Play(0.0f);
    RunFrames(60);
    EXPECT_TRUE(reveal->IsPlaying());
    reveal->useRealTime = true;
    // Played anew after the switch to real time, so the run is measured from here and not from the
    // stalled one.
    reveal->Play(0.0f);
    RunFrames(60);
    EXPECT_FALSE(reveal->IsPlaying());
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    // The scale is set through a static call and not on the element, so it is put back. The checks
    // above are EXPECTs, which carry on after a failure, so this line is still reached.
    engine::Time::SetScale(1.0f);
}

TEST_F(RevealAnimationTest, AnInactiveItemIsSimplyPutInPlace)
{
    bar->SetAnchoredPosition({ 0, -350 });
    bar->gameObject().SetActive(false);
    // The delay is ignored as well: the element is at rest as soon as Play returns.
    reveal->Play(1.0f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    EXPECT_FALSE(reveal->IsPlaying());
}

TEST_F(RevealAnimationTest, SpeedScalesThePlayingTimeButNotTheDelay)
{
    struct Case {
        float speed;
        int framesToArrive; ///< 1/60 s frames after the 0.25 s delay
    };
    // The frame count is 0.5 s divided by the speed, at 60 frames a second: speed 2 gives 0.25 s,
    // or 15 frames.
    const Case cases[] = {
        // speed  framesToArrive (0.5 s at speed 1)
        { 1.0f, 30 },
        { 2.0f, 15 },
        { 0.5f, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        reveal->speed = c.speed;
        reveal->Play(0.25f);
        RunFrames(15, 1.0f / 60.0f);
        EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, -350)) << "the delay is not sped up";
        // Checks three frames before the arrival and three after it, so rounding in the summed
        // frame times cannot decide the result.
        RunFrames(c.framesToArrive - 3, 1.0f / 60.0f);
        EXPECT_TRUE(reveal->IsPlaying());
        RunFrames(6, 1.0f / 60.0f);
        EXPECT_FALSE(reveal->IsPlaying());
        EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    }
}

TEST_F(RevealAnimationTest, TheEndEventRunsOnceOnArrivalForCodeAndForDocumentBindings)
{
    // A second element chained by a binding, as a document's "onFinished" names it.
    engine::UiRect* badge = AddRect(nullptr, "Badge", { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 }, { 50, 50 });
    auto* next = badge->gameObject().Add<RevealAnimation>();
    next->kind = RevealAnimation::Kind::ScaleIn;
    next->duration = 0.2f;
    // The binding names the method as text, so the result is asserted: a name that was not
    // accepted would make the later checks meaningless.
    ASSERT_TRUE(reveal->onFinished.bindings.Add(*next, "Play"));
    int arrivals = 0;
    reveal->onFinished.Add([&] { ++arrivals; });

    reveal->Play();
    // 20 frames make 0.4 s of the 0.5 s play, and the 6 that follow bring it to 0.52 s, just past
    // the arrival.
    RunFrames(20, 0.02f);
    EXPECT_EQ(arrivals, 0);
    EXPECT_FALSE(next->IsPlaying());
    RunFrames(6, 0.02f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(next->IsPlaying()) << "the chained element starts when the first arrives";
    RunFrames(30, 0.02f);
    EXPECT_EQ(arrivals, 1) << "once a play";
    EXPECT_EQ(badge->transform().localScale(), glm::vec3(1.0f));

    // Finish cuts a play short and still reports it; with nothing playing it reports nothing.
    reveal->Play();
    reveal->Finish();
    EXPECT_EQ(arrivals, 2);
    reveal->Finish();
    EXPECT_EQ(arrivals, 2);
    // Deactivated on the way, it is put at its end without a report.
    reveal->Play();
    bar->gameObject().SetActive(false);
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
}

TEST_F(RevealAnimationTest, PlayOutTakesItBackToWherePlayStarts)
{
    int arrivals = 0;
    reveal->onFinished.Add([&] { ++arrivals; });
    reveal->PlayOut();
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20)) << "leaves from its place";
    RunFrames(10, 0.02f);
    float partway = bar->anchoredPosition().y;
    EXPECT_LT(partway, 20.0f);
    EXPECT_GT(partway, -350.0f);
    // 30 frames in all make 0.6 s, past the 0.5 s duration, so the bar has reached the start pose.
    RunFrames(20, 0.02f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, -350));
    EXPECT_TRUE(reveal->IsOut());
    EXPECT_EQ(arrivals, 1);
}

TEST_F(RevealAnimationTest, ItsEndEventCanStartTheNextSweepBackAndForth)
{
    // A wiper-like loop: every arrival starts the way back.
    reveal->duration = 0.1f;
    int sweeps = 0;
    reveal->onFinished.Add(*reveal, [&] {
        ++sweeps;
        // Odd sweeps come in and even ones go out, so the sixth ends out. The limit is also what
        // lets the zero-length loop below come to an end.
        if (sweeps < 6) reveal->IsOut() ? reveal->Play() : reveal->PlayOut();
    });
    reveal->Play();
    // Six sweeps of 0.1 s need about 0.6 s, and 60 frames give 1.2 s.
    RunFrames(60, 0.02f);
    EXPECT_EQ(sweeps, 6);
    EXPECT_FALSE(reveal->IsPlaying());
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, -350)) << "six sweeps end out";

    // An animation of no length arrives at once, and the loop still runs its course.
    sweeps = 0;
    reveal->duration = 0.0f;
    reveal->Play();
    // No frame has run since Play, so all six arrivals, each starting the next from the end event,
    // happened before that call returned.
    EXPECT_EQ(sweeps, 6);
    EXPECT_FALSE(reveal->IsPlaying());
}

TEST_F(RevealAnimationTest, EasingsKeepTheirEndsAndBackOvershootsALittle)
{
    using Ease = RevealAnimation::Ease;
    for (Ease ease : { Ease::EaseOut, Ease::Linear, Ease::EaseInOut, Ease::Back }) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_FLOAT_EQ(RevealAnimation::Eased(ease, 0.0f), 0.0f);
        EXPECT_NEAR(RevealAnimation::Eased(ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(RevealAnimation::Eased(ease, -1.0f), 0.0f, 1e-6f) << "progress is held to 0..1";
    }
    // Back must rise above 1 on its way, by between 5 and 15 percent. Sampling 101 points finds
    // the peak without knowing where it lies.
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, RevealAnimation::Eased(Ease::Back, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.15f);

    // A button growing from 60 % with the overshoot passes its size and settles on it.
    reveal->kind = RevealAnimation::Kind::ScaleIn;
    reveal->ease = Ease::Back;
    reveal->scaleFrom = 0.6f;
    reveal->Play();
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 0.6f);
    float largest = 0.0f;
    // Runs one frame at a time because the overshoot shows only on the way; after 0.6 s the scale
    // has settled on 1.
    for (int i = 0; i < 30; ++i) {
        RunFrames(1, 0.02f);
        largest = std::max(largest, bar->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 1.0f);
}

TEST_F(RevealAnimationTest, ANonPositiveSpeedPutsItAtItsEndAtOnce)
{
    int arrivals = 0;
    reveal->onFinished.Add([&] { ++arrivals; });
    bar->SetAnchoredPosition({ 0, -350 });
    reveal->speed = 0.0f;
    reveal->Play(1.0f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    EXPECT_FALSE(reveal->IsPlaying());
    // The jump to the end skips the 1 s delay and still counts as an arrival, unlike the
    // deactivation tested above.
    EXPECT_EQ(arrivals, 1);
}

TEST_F(RevealAnimationTest, APoseTakenBeforeAnInactiveElementWakesIsKept)
{
    // The pause button: given its entrance while hidden away, shrunk, then shown and played.
    engine::UiRect* pause = AddRect(nullptr, "Pause", { 1, 1 }, { 1, 1 }, { 1, 1 }, { -24, -24 }, { 72, 72 });
    pause->gameObject().SetActive(false);
    auto* grow = pause->gameObject().Add<RevealAnimation>();
    grow->kind = RevealAnimation::Kind::ScaleIn;
    // Must come before the scale is set to zero. The component was added to an inactive element,
    // and a pose taken only on waking would record the shrunken scale as the one to grow to.
    grow->RememberRestPose();
    pause->transform().SetLocalScale(glm::vec3(0.0f));
    pause->gameObject().SetActive(true);
    grow->Play();
    RunFrames(30, 0.02f);
    EXPECT_EQ(pause->transform().localScale(), glm::vec3(1.0f)) << "grows to its size, not to the hidden one";
}

} // namespace
