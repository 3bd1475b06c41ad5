#include "platform/ui/RevealAnimation.h"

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
    reveal->Play(0.0f);
    RunFrames(60);
    EXPECT_FALSE(reveal->IsPlaying());
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    engine::Time::SetScale(1.0f);
}

TEST_F(RevealAnimationTest, AnInactiveItemIsSimplyPutInPlace)
{
    bar->SetAnchoredPosition({ 0, -350 });
    bar->gameObject().SetActive(false);
    reveal->Play(1.0f);
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0, 20));
    EXPECT_FALSE(reveal->IsPlaying());
}

} // namespace
