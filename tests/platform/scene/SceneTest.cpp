/*
 * Checks when components are created, started, stepped, deactivated and destroyed, and how
 * cloning, lookup, parenting, routines and unloading behave. Many tests put Probe components on
 * objects, run frames through the base fixture and compare the log the Probes wrote with an exact
 * order. TakeLog also empties that log, so a comparison covers only what happened since the last
 * call. Small component classes further down add single steps, a step that throws and an endless
 * routine.
 */
#include "platform/scene/Scene.h"

#include <stdexcept>

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/time/Wait.h"
#include "support/SceneTestBase.h"

using engine::GameObject;
using engine::ObjRef;
using engine::Scene;
using testing::ElementsAre;
using testing_support::Idle;
using testing_support::Probe;

namespace {

class SceneTest : public testing_support::SceneTestBase { };

TEST_F(SceneTest, StepsRunInLifecycleOrder)
{
    GameObject* truck = scene->CreateObject("Truck");
    Probe* probe = truck->Add<Probe>();
    // The fixed, frame and late steps are logged only on request, which keeps the logs of the
    // other tests down to lifecycle events.
    probe->logFrames = true;
    EXPECT_THAT(TakeLog(), ElementsAre("Truck:create", "Truck:activate"));

    RunFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("Truck:start", "Truck:fixed", "Truck:frame", "Truck:late"));

    truck->SetActive(false);
    truck->SetActive(true);
    RunFrame();
    // Creation and start happen once in a lifetime; activation each time.
    EXPECT_THAT(
        TakeLog(), ElementsAre("Truck:deactivate", "Truck:activate", "Truck:fixed", "Truck:frame", "Truck:late"));

    // Destroy only marks the object: it still gets all the steps of the next frame and is taken
    // down after the late step.
    Scene::Destroy(truck);
    RunFrame();
    EXPECT_THAT(
        TakeLog(), ElementsAre("Truck:fixed", "Truck:frame", "Truck:late", "Truck:deactivate", "Truck:destroy"));
}

TEST_F(SceneTest, ObjectsActivatedLaterGetTheirStepsThen)
{
    GameObject* trailer = scene->CreateObject("Trailer");
    trailer->SetActive(false);
    GameObject* axle = scene->CreateObject("Axle", trailer);
    trailer->Add<Probe>();
    axle->Add<Probe>();
    RunFrames(3);
    EXPECT_TRUE(TakeLog().empty()) << "an inactive object's components must not be created";

    trailer->SetActive(true);
    // Parents before children, and the whole subtree is active before any step runs.
    EXPECT_THAT(TakeLog(), ElementsAre("Trailer:create", "Trailer:activate", "Axle:create", "Axle:activate"));
    EXPECT_TRUE(axle->activeInHierarchy());
    RunFrame();
    // Activation happened inside SetActive, but start waits for the first frame after it.
    EXPECT_THAT(TakeLog(), ElementsAre("Trailer:start", "Axle:start"));
}

TEST_F(SceneTest, DisabledComponentIsCreatedButNotActivated)
{
    GameObject* lamp = scene->CreateObject("Lamp");
    lamp->SetActive(false);
    Probe* probe = lamp->Add<Probe>();
    // Disabling the Probe while the object is inactive separates two conditions: creation needs
    // only an active object, while activation and start also need an enabled component.
    probe->SetEnabled(false);
    lamp->SetActive(true);
    RunFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("Lamp:create"));
    EXPECT_EQ(probe->frames, 0);

    probe->SetEnabled(true);
    RunFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("Lamp:activate", "Lamp:start"));
    // Start and the first frame step come in the same frame.
    EXPECT_EQ(probe->frames, 1);
}

TEST_F(SceneTest, ClonesOfLiveAndStoredObjectsStartLikeNewOnes)
{
    // The second argument makes this scene not live, so it can store objects whose components are
    // not created.
    Scene storage("Storage", false);
    GameObject* stored = storage.CreateObject("Crate");
    stored->Add<Probe>();
    EXPECT_TRUE(TakeLog().empty()) << "objects of a scene that is not live never run";

    GameObject* copy = scene->Clone(*stored);
    EXPECT_EQ(copy->Name(), "Crate(Clone)");
    EXPECT_EQ(copy->GetScene(), scene.get());
    EXPECT_THAT(TakeLog(), ElementsAre("Crate(Clone):create", "Crate(Clone):activate"));
    RunFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("Crate(Clone):start"));

    // With true as the last argument the copy has its source's exact name, without a second
    // "(Clone)".
    GameObject* second = scene->Clone(*copy, nullptr, true);
    EXPECT_EQ(second->Name(), "Crate(Clone)");
    RunFrame();
    // The source had already started, yet the copy goes through create, activate and start itself:
    // lifecycle state is not cloned.
    EXPECT_THAT(TakeLog(), ElementsAre("Crate(Clone):create", "Crate(Clone):activate", "Crate(Clone):start"));
}

TEST_F(SceneTest, CloneRemapsInternalReferencesAndKeepsOutsideOnes)
{
    GameObject* outside = scene->CreateObject("Depot");
    GameObject* truck = scene->CreateObject("Truck");
    GameObject* cab = scene->CreateObject("Cab", truck);
    Probe* cabProbe = cab->Add<Probe>();
    Probe* truckProbe = truck->Add<Probe>();
    truckProbe->number = 7;
    truckProbe->label = "rig";
    truckProbe->numbers = { 1, 2, 3 };
    // Of the four references set here, three stay inside the cloned tree: truck to cab, truck to
    // the cab's Probe, and cab back to truck. The fourth, to Depot's transform, points outside and
    // must keep its target.
    truckProbe->other = cab;
    truckProbe->otherProbe = cabProbe;
    truckProbe->otherTransform = &outside->transform();
    cabProbe->other = truck;

    GameObject* copy = scene->Clone(*truck);
    GameObject* copyCab = copy->Find("Cab");
    ASSERT_NE(copyCab, nullptr);
    auto* copied = copy->Get<Probe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->number, 7);
    EXPECT_EQ(copied->label, "rig");
    EXPECT_THAT(copied->numbers, ElementsAre(1, 2, 3));
    EXPECT_EQ(copied->other.get(), copyCab);
    EXPECT_EQ(copied->otherProbe.get(), copyCab->Get<Probe>());
    EXPECT_EQ(copied->otherTransform.get(), &outside->transform());
    EXPECT_EQ(copyCab->Get<Probe>()->other.get(), copy);
    // The original is untouched.
    EXPECT_EQ(truckProbe->other.get(), cab);
}

TEST_F(SceneTest, DestroyedObjectReadsNullTheFrameAfter)
{
    GameObject* trailer = scene->CreateObject("Trailer");
    GameObject* wheel = scene->CreateObject("Wheel", trailer);
    Probe* probe = wheel->Add<Probe>();
    ObjRef<GameObject> trailerRef = trailer;
    ObjRef<GameObject> wheelRef = wheel;
    ObjRef<Probe> probeRef = probe;

    // Destroying the parent takes the child and the child's component with it, so all three
    // references must read null after the flush.
    Scene::Destroy(trailer);
    EXPECT_EQ(trailerRef.get(), trailer) << "destruction waits for the end of the frame";
    EXPECT_EQ(scene->Find("Trailer"), nullptr) << "an object on its way out is not found any more";
    scene->FlushDestroys();
    EXPECT_EQ(trailerRef.get(), nullptr);
    EXPECT_EQ(wheelRef.get(), nullptr);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_EQ(scene->ObjectCount(), 0u);

    // A new object in the freed slot is not mistaken for the old one.
    GameObject* next = scene->CreateObject("Trailer");
    // The new object even has the old name, so a reference matching by slot or name alone would
    // fail here.
    EXPECT_EQ(trailerRef.get(), nullptr);
    EXPECT_EQ(ObjRef<GameObject>(next).get(), next);
}

TEST_F(SceneTest, DestroyingOneComponentKeepsTheObject)
{
    GameObject* truck = scene->CreateObject("Truck");
    Probe* probe = truck->Add<Probe>();
    truck->Add<Idle>();
    TakeLog();
    Scene::Destroy(probe);
    // The component is no longer found straight away, although its deactivation and destruction
    // wait for the frame.
    EXPECT_EQ(truck->Get<Probe>(), nullptr);
    RunFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("Truck:deactivate", "Truck:destroy"));
    // Only Idle is left; the object's transform is not counted among its components.
    EXPECT_EQ(truck->Components().size(), 1u);
}

TEST_F(SceneTest, PathLookupReachesInactiveObjects)
{
    GameObject* ui = scene->CreateObject("UI");
    GameObject* dash = scene->CreateObject("DashBoard", ui);
    GameObject* fuel = scene->CreateObject("Fuel", dash);
    GameObject* radial = scene->CreateObject("Radial", fuel);
    scene->CreateObject("Fuel", dash); // a later namesake is not the one found
    // Everything from DashBoard down is now inactive. Path lookup must not care, unlike the tag
    // and type lookups in the next test.
    dash->SetActive(false);

    struct Case {
        const GameObject* from; // null: from the scene root
        const char* path;
        const GameObject* expected;
    };
    // From the scene a leading slash makes no difference, an empty path finds nothing, and a
    // doubled slash counts as one. Two dots climb a level: from Radial, "../.." passes Fuel and
    // reaches DashBoard, and "../../Fuel/Radial" comes back down to Radial.
    const Case cases[] = {
        { nullptr, "UI/DashBoard/Fuel/Radial", radial },
        { nullptr, "/UI/DashBoard/Fuel", fuel },
        { nullptr, "UI", ui },
        { nullptr, "UI/DashBoard/Missing", nullptr },
        { nullptr, "", nullptr },
        { dash, "Fuel/Radial", radial },
        { radial, "../..", dash },
        { radial, "../../Fuel/Radial", radial },
        { ui, "DashBoard//Fuel", fuel },
        { ui, "Nope/Radial", nullptr },
    };
    for (const Case& c : cases) {
        GameObject* found = c.from ? c.from->Find(c.path) : scene->Find(c.path);
        EXPECT_EQ(found, c.expected) << c.path;
    }
    EXPECT_EQ(radial->Path(), "UI/DashBoard/Fuel/Radial");
}

TEST_F(SceneTest, TagAndTypeLookupsSeeActiveObjectsUnlessAsked)
{
    GameObject* spawn = scene->CreateObject("Spawn");
    spawn->SetTag("SpawnPoint");
    GameObject* trailer = scene->CreateObject("Trailer");
    trailer->SetTag("Trailer");
    trailer->Add<Probe>();
    trailer->SetActive(false);

    EXPECT_EQ(scene->FindWithTag("SpawnPoint"), spawn);
    EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr);
    EXPECT_EQ(scene->FindOfType<Probe>(), nullptr);
    // The argument true includes inactive objects in the search.
    EXPECT_EQ(scene->FindOfType<Probe>(true), trailer->Get<Probe>());
    trailer->SetActive(true);
    EXPECT_EQ(scene->FindWithTag("Trailer"), trailer);
    // Component is the base type, so any component matches. The result is still 1, the Probe,
    // because the two transforms are not counted.
    EXPECT_EQ(scene->FindAllOfType<engine::Component>().size(), 1u);
}

TEST_F(SceneTest, ReparentingKeepsWorldPlacementOrLocalValues)
{
    GameObject* truck = scene->CreateObject("Truck");
    truck->transform().SetLocalPosition({ 10, 0, 0 });
    truck->transform().SetLocalEulerAngles({ 0, 90, 0 });
    GameObject* spawner = scene->CreateObject("Spawner");
    spawner->transform().SetLocalPosition({ 0, 0, 5 });

    // By default SetParent keeps the world placement: the local values are worked out anew, and
    // the spawner stays at (0, 0, 5) although its parent is moved and turned.
    spawner->transform().SetParent(&truck->transform());
    EXPECT_NEAR(glm::distance(spawner->transform().position(), glm::vec3(0, 0, 5)), 0.0f, 1e-4f);
    EXPECT_EQ(spawner->Parent(), truck);

    // With false the local values are kept instead and take on a new meaning under the new parent.
    // Without a parent, local and world position are the same.
    spawner->transform().SetParent(nullptr, false);
    EXPECT_NEAR(glm::distance(spawner->transform().localPosition(), spawner->transform().position()), 0.0f, 1e-4f);
    spawner->transform().SetParent(&truck->transform(), false);
    // A local position of zero is the parent's own place, (10, 0, 0), whatever the parent's
    // rotation.
    spawner->transform().SetLocalPosition({ 0, 0, 0 });
    EXPECT_NEAR(glm::distance(spawner->transform().position(), glm::vec3(10, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(SceneTest, ParentingUnderAnInactiveObjectDeactivates)
{
    GameObject* hidden = scene->CreateObject("Hidden");
    hidden->SetActive(false);
    GameObject* lamp = scene->CreateObject("Lamp");
    lamp->Add<Probe>();
    TakeLog();
    // Lamp is not switched off itself. An inactive parent is enough, and the deactivation is sent
    // during this call, without a frame.
    lamp->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(lamp->activeInHierarchy());
    EXPECT_THAT(TakeLog(), ElementsAre("Lamp:deactivate"));
}

TEST_F(SceneTest, ComponentsWithoutStepsLeaveTheStepLists)
{
    GameObject* object = scene->CreateObject("Props");
    for (int i = 0; i < 5; ++i)
        object->Add<Idle>();
    object->Add<Probe>();
    RunFrame();
    RunFrame();
    // Six components are on the object, but only the Probe has a frame step, so the five Idles
    // must not take up places in the list.
    EXPECT_EQ(scene->FrameStepCount(), 1u);
}

// Step classes for the type's own-step bits: one overriding a single step, one inheriting an
// override from its base, and one whose override is private.
struct FrameOnly : engine::Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
// Has two steps, the inherited frame step and its own late step: 2 + 4 gives 0b0110.
struct LateFromBase : FrameOnly {
    int lates = 0;
    void OnLateFrame() override { ++lates; }
};
// Declares nothing, so its frame bit can come only from looking at what the class inherits.
struct DerivedFrameOnly : FrameOnly { };
// Outside code cannot name the private override, but a call through Component still reaches it,
// because access is checked against the base's declaration.
class HiddenFixed : public engine::Component {
public:
    int fixed = 0;

private:
    void OnFixedStep() override { ++fixed; }
};

TEST(ComponentType, KnowsWhichStepsAClassHasCodeFor)
{
    // Bits: fixed 1, frame 2, late 4, input 8.
    struct Case {
        const char* name;
        uint8_t steps;
        uint8_t expected;
    };
    // Probe overrides fixed, frame and late, so its value is 1 + 2 + 4 = 0b0111.
    const Case cases[] = {
        { "none overridden", engine::ComponentType::Of<Idle>().OwnSteps(), 0 },
        { "fixed, frame and late", engine::ComponentType::Of<Probe>().OwnSteps(), 0b0111 },
        { "one", engine::ComponentType::Of<FrameOnly>().OwnSteps(), 0b0010 },
        { "the base's and its own", engine::ComponentType::Of<LateFromBase>().OwnSteps(), 0b0110 },
        { "the base's only", engine::ComponentType::Of<DerivedFrameOnly>().OwnSteps(), 0b0010 },
        // A private override cannot be seen from the type: it is kept, never dropped.
        { "private", engine::ComponentType::Of<HiddenFixed>().OwnSteps(), 0b0001 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.steps, c.expected) << c.name;
}

TEST_F(SceneTest, ComponentsGetTheStepsTheirClassesHaveFromTheFirstFrame)
{
    GameObject* object = scene->CreateObject("Props");
    for (int i = 0; i < 5; ++i)
        object->Add<Idle>();
    auto* late = object->Add<LateFromBase>();
    auto* hidden = object->Add<HiddenFixed>();
    RunFrame();
    // Of the seven only the one with a frame step of its own is in the frame list.
    EXPECT_EQ(scene->FrameStepCount(), 1u);
    RunFrame();
    EXPECT_EQ(late->frames, 2);
    EXPECT_EQ(late->lates, 2);
    // RunFrame gives one fixed step, so two frames make 2, and the count shows that the private
    // override really is called.
    EXPECT_EQ(hidden->fixed, 2);
}

struct Thrower : engine::Component {
    int calls = 0;
    void OnFrame() override
    {
        // Counted before the throw, so the test can tell that the step was entered.
        ++calls;
        throw std::runtime_error("gauge missing");
    }
};

TEST_F(SceneTest, AFailingStepIsLoggedAndContained)
{
    engine::LogCapture capture;
    GameObject* object = scene->CreateObject("Dash");
    Thrower* thrower = object->Add<Thrower>();
    Probe* probe = object->Add<Probe>();
    // Thrower was added before Probe, so an exception that escaped would cost Probe its step. A
    // failure does not disable the component either: two frames give two calls and two log lines.
    RunFrames(2);
    EXPECT_EQ(thrower->calls, 2);
    EXPECT_EQ(probe->frames, 2);
    EXPECT_EQ(capture.Count("gauge missing"), 2u);
}

// The routine has no end of its own, so it stops only when its object becomes inactive or is
// destroyed.
struct Blinker : engine::Component {
    int ticks = 0;
    engine::RoutineId routine {};
    void OnStart() override { routine = StartRoutine(Blink()); }
    engine::Routine Blink()
    {
        for (;;) {
            co_await engine::Wait(0.5f);
            ++ticks;
        }
    }
};

TEST_F(SceneTest, RoutinesEndWithTheirObjectsActivity)
{
    GameObject* light = scene->CreateObject("Light");
    Blinker* blinker = light->Add<Blinker>();
    RunFrames(65); // a little over a second at 60 fps
    // Sixty-five frames are about 1.08 seconds, which covers the ticks at 0.5 and 1.0.
    EXPECT_EQ(blinker->ticks, 2);

    // Disabling the component leaves its routines running; deactivating the object ends them.
    blinker->SetEnabled(false);
    // Now at 95 frames, about 1.58 seconds, so the tick at 1.5 has come while the component was
    // disabled.
    RunFrames(30);
    EXPECT_EQ(blinker->ticks, 3);
    light->SetActive(false);
    EXPECT_EQ(engine::RoutineScheduler::Main().CountOf(blinker), 0u);
    // A routine still running would tick about twice more in this second.
    RunFrames(60);
    EXPECT_EQ(blinker->ticks, 3);

    engine::LogCapture capture;
    // A routine offered while the object is inactive is refused with a log line, not held back
    // until the object is active again.
    EXPECT_EQ(blinker->StartRoutine(blinker->Blink()), engine::RoutineId::Invalid);
    EXPECT_EQ(capture.Count("inactive"), 1u);

    light->SetActive(true);
    blinker->SetEnabled(true);
    // OnStart has already run, and it runs once in a lifetime, so activating the object again does
    // not restart the routine; the test starts one by hand.
    blinker->StartRoutine(blinker->Blink());
    Scene::Destroy(light);
    RunFrame();
    EXPECT_EQ(engine::RoutineScheduler::Main().Count(), 0u);
}

TEST_F(SceneTest, PauseAndQuitReachEveryActiveComponent)
{
    scene->CreateObject("A")->Add<Probe>();
    GameObject* b = scene->CreateObject("B");
    b->Add<Probe>();
    GameObject* c = scene->CreateObject("C");
    c->Add<Probe>();
    c->SetActive(false);
    TakeLog();
    // These calls reach the components directly, without a frame. Each goes through all active
    // objects before the next is sent, and C, created but now inactive, is passed over.
    scene->SendAppPause(true);
    scene->SendAppPause(false);
    scene->SendAppQuit();
    EXPECT_THAT(TakeLog(), ElementsAre("A:pause", "B:pause", "A:resume", "B:resume", "A:quit", "B:quit"));
}

TEST_F(SceneTest, UnloadingDeactivatesAndDestroysEverything)
{
    scene->CreateObject("A")->Add<Probe>();
    GameObject* b = scene->CreateObject("B");
    b->Add<Probe>();
    b->SetActive(false);
    scene->CreateObject("C", b)->Add<Probe>();
    // Switching B on and off once gets the Probes of B and C created. Without that they would have
    // no destruction to log.
    b->SetActive(true);
    b->SetActive(false);
    TakeLog();
    size_t before = engine::Object::LiveCount();
    // Resetting the pointer unloads the scene at once, with no frame or flush.
    scene.reset();
    // B and C were created once, so they are destroyed, without a second deactivation.
    EXPECT_THAT(TakeLog(), testing::UnorderedElementsAre("A:deactivate", "A:destroy", "B:destroy", "C:destroy"));
    EXPECT_EQ(engine::Object::LiveCount(), before - 9); // 3 objects, 3 transforms, 3 probes
}

} // namespace
