/*
 * Runs two engines side by side in one process and checks that their state stays apart. The
 * engine's static calls (scenes, stores, physics, routines, clock, random numbers) act on
 * whichever Context a ContextScope has made current, so code that touches a run first opens a
 * scope on it. EngineRun bundles a context with its own folder and a scene whose crate falls and
 * counts seconds; the first test steps two of these unevenly and compares what they see. The last
 * test looks at the slots through which a context owns its state.
 */
#include "platform/context/Context.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/context/ContextScope.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjRef.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/ObscuredStore.h"
#include "platform/store/Stores.h"
#include "platform/time/Routine.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"
#include "support/TempDir.h"

namespace {

/// Counts the seconds of game time its routine has waited through.
class SecondsCounter : public engine::Component {
public:
    int32_t seconds = 0;
    void Reflect(engine::Reflector& r) override { r.Field("seconds", seconds); }
    void OnStart() override { StartRoutine(Count()); }

private:
    // Never returns: it stays suspended in the wait, and the scheduler's Tick in EngineRun::Step
    // resumes it. Counting after the wait leaves out a second not yet complete, so 3.4 s gives 3.
    engine::Routine Count()
    {
        for (;;) {
            co_await engine::Wait(1.0f);
            ++seconds;
        }
    }
};

REGISTER_COMPONENT(SecondsCounter)

constexpr const char* kDropScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Crate", "position": [0, 100, 0],
   "components": [{"type": "Rigidbody", "mass": 40}, {"type": "BoxCollider"}, {"type": "SecondsCounter"}]}]})";

/// One run of the engine: its own context, data folder and assets, with the drop scene loaded.
struct EngineRun {
    // Declared before the context, so it is destroyed after it and the files outlast the engine
    // that uses them.
    testing_support::TempDir folder;
    std::unique_ptr<engine::Context> context = std::make_unique<engine::Context>();

    explicit EngineRun(int32_t savedMoney)
    {
        // Comes first: the asset folder, store and scene set up below go to the context that is
        // current.
        engine::ContextScope scope(*context);
        folder.Write("assets/scenes/Drop.json", kDropScene);
        engine::Paths::SetAssetDir(folder / "assets");
        EXPECT_TRUE(engine::Stores::Open(folder / "data"));
        engine::ObscuredStore::Main().SetInt("Money", savedMoney);
        auto loaded = engine::SceneManager::LoadNow("Drop");
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
    }

    /// Steps one frame of 1/50 s in this run's context.
    void Step()
    {
        engine::ContextScope scope(*context);
        engine::Time::BeginFrame(0.02f);
        engine::Scene* scene = engine::SceneManager::Active();
        scene->Input();
        engine::Time::SetInFixedStep(true);
        scene->FixedStep();
        engine::PhysicsWorld::Instance().Step(0.02f);
        engine::Time::SetInFixedStep(false);
        scene->Frame();
        engine::RoutineScheduler::Main().Tick();
        scene->LateFrame();
        scene->FlushDestroys();
    }

    // Opens no scope itself, so the caller must have made this run's context current.
    engine::GameObject* Crate() const { return engine::SceneManager::Find("Crate"); }
};

TEST(Context, TwoRunsInOneProcessDoNotSeeEachOthersObjectsBodiesRoutinesOrSavedValues)
{
    EngineRun first(100);
    EngineRun second(200);
    // The first run starts falling a second earlier.
    for (int i = 0; i < 60; ++i)
        first.Step();
    // The first run ends at 170 frames, 3.4 s, and the second at 110 frames, 2.2 s. Both lie clear
    // of a whole second, so rounding in the summed steps cannot change the counts of 3 and 2.
    for (int i = 0; i < 110; ++i) {
        first.Step();
        second.Step();
    }

    // Declared outside the blocks so that it can be resolved again under the second context.
    engine::ObjRef<engine::GameObject> firstCrate;
    float firstHeight = 0.0f;
    {
        engine::ContextScope scope(*first.context);
        firstCrate = first.Crate();
        ASSERT_TRUE(firstCrate);
        firstHeight = firstCrate->transform().position().y;
        EXPECT_EQ(firstCrate->Get<SecondsCounter>()->seconds, 3);
        EXPECT_EQ(engine::ObscuredStore::Main().GetInt("Money"), 100);
        // The crate alone counts, as the ground has no Rigidbody; a world shared by both runs
        // would report 2.
        EXPECT_EQ(engine::PhysicsWorld::Instance().BodyCount(), 1u);
        EXPECT_EQ(engine::RoutineScheduler::Main().Count(), 1u);
    }
    {
        engine::ContextScope scope(*second.context);
        engine::GameObject* crate = second.Crate();
        ASSERT_NE(crate, nullptr);
        EXPECT_NE(crate, firstCrate.get()) << "each run finds its own crate";
        EXPECT_EQ(firstCrate.get(), nullptr) << "a handle of one run never resolves in another";
        EXPECT_EQ(crate->Get<SecondsCounter>()->seconds, 2);
        EXPECT_GT(crate->transform().position().y, firstHeight + 1.0f) << "the second crate started later";
        EXPECT_LT(crate->transform().position().y, 99.0f) << "and falls all the same";
        EXPECT_EQ(engine::ObscuredStore::Main().GetInt("Money"), 200);
        EXPECT_EQ(engine::PhysicsWorld::Instance().BodyCount(), 1u);
        EXPECT_EQ(engine::RoutineScheduler::Main().Count(), 1u);
        EXPECT_NE(engine::Paths::AssetDir(), first.folder / "assets");
    }

    // The first run ends; the second goes on as before.
    first.context.reset();
    engine::ContextScope scope(*second.context);
    float before = second.Crate()->transform().position().y;
    // 110 + 100 frames are 4.2 s, hence 4 counted seconds. Step opens a scope inside the one held
    // here, and the lookups after it rely on the outer one being current again.
    for (int i = 0; i < 100; ++i)
        second.Step();
    EXPECT_LT(second.Crate()->transform().position().y, before) << "the second crate still falls";
    EXPECT_EQ(second.Crate()->Get<SecondsCounter>()->seconds, 4);
    EXPECT_EQ(engine::ObscuredStore::Main().GetInt("Money"), 200);
    engine::ObscuredStore::Main().SetInt("Money", 250);
    EXPECT_EQ(engine::ObscuredStore::Main().GetInt("Money"), 250);
}

TEST(Context, EachRunHasItsOwnRandomSequenceAndClock)
{
    engine::Context a;
    engine::Context b;
    uint64_t fromA = 0;
    uint64_t fromB = 0;
    {
        engine::ContextScope scope(a);
        engine::Random::Seed(7);
        engine::Time::BeginFrame(0.5f);
    }
    {
        engine::ContextScope scope(b);
        // Same seed as in a, whose first draw comes after this one; with a shared generator that
        // draw would be the second of the sequence and differ.
        engine::Random::Seed(7);
        fromB = engine::Random::Bits();
        EXPECT_EQ(engine::Time::Frame(), 0) << "the other run's frame did not count here";
    }
    {
        engine::ContextScope scope(a);
        fromA = engine::Random::Bits();
        EXPECT_EQ(engine::Time::Frame(), 1);
    }
    EXPECT_EQ(fromA, fromB) << "a draw in one run does not move the other's sequence";
}

TEST(Context, ASlotIsMadeOnceAndGoesWithItsContext)
{
    struct Tracker {
        std::shared_ptr<int> token = std::make_shared<int>(1);
    };
    // A weak pointer does not keep the tracker's token alive, so it expires once the slot is
    // destroyed.
    std::weak_ptr<int> token;
    {
        engine::Context context;
        engine::ContextScope scope(context);
        Tracker& tracker = context.Get<Tracker>();
        EXPECT_EQ(&tracker, &context.Get<Tracker>());
        EXPECT_EQ(context.Find<Tracker>(), &tracker);
        token = tracker.token;
        engine::Context other;
        EXPECT_EQ(other.Find<Tracker>(), nullptr) << "another context has not made it";
    }
    EXPECT_TRUE(token.expired()) << "the slot went with its context";
}

} // namespace
