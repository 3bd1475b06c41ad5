/*
 * Loads trailer templates by name and checks them at two levels: what the object tree holds, and
 * how a copy behaves behind a tractor. The parameterised tests run once per entry of kTrailers,
 * and that entry serves as template path, expected object name and, without blanks, test name.
 * Couple turns the loaded original into a live copy in the rig's scene; the driving test then
 * steps the rig and measures the copy, using the original only for its authored wheel positions.
 * The plain fixtures cover exact naming, a comparison between trailers and a few templates of
 * other kinds.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/CubemapAsset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckRig.h"

#include "support/GameAssets.h"

namespace {

using vehicle_test::TruckRig;

// The twelve trailers the catalogue and the job board name; "Refrigerated " ends in a blank.
const char* const kTrailers[] = { "CurtainSide", "Container", "FoodTank", "CementTank", "Refrigerated ", "Woods",
    "FlatBed", "CarTransporter", "OpenTop", "Gooseneck", "Tipper", "Overweight" };

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so blanks are
// dropped: "Refrigerated " is listed as "Refrigerated". The results must also differ from one
// another, which a new entry in kTrailers has to respect. The template is still loaded under the
// untouched parameter.
std::string TestName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

using testing_support::GameAssets;

// A missing template marks the test as failed, but EXPECT does not leave the function, so null can
// reach the caller.
engine::GameObject* Load(std::string_view name)
{
    engine::GameObject* root = engine::Templates::Load(std::string("Trailer/") + std::string(name));
    EXPECT_NE(root, nullptr) << "no template Trailer/" << name;
    return root;
}

class TrailerTemplates : public TruckRig, public ::testing::WithParamInterface<const char*> {
protected:
    GameAssets assets;

    /// A copy of the trailer whose kingpin stands on the tractor's fifth wheel, coupled.
    engine::TruckTrailer* Couple(engine::TruckController& truck)
    {
        // The template itself is never placed or driven; only its clone is changed, so later loads
        // can still serve as the authored reference.
        engine::GameObject* original = Load(GetParam());
        if (!original) return nullptr;
        engine::GameObject* holder = scene->CreateObject("Holder");
        // The holder is inactive while the copy is cloned, moved and configured, so the copy first
        // becomes active at its final place. Activating it earlier would start it away from the
        // fifth wheel.
        holder->SetActive(false);
        engine::GameObject* copy = scene->Clone(*original, holder, true);
        engine::GameObject* kingpin = copy->Find("Static/ConnectPoint");
        engine::GameObject* fifthWheelPoint = truck.gameObject().Find("Static/ConnectPoint");
        if (!kingpin || !fifthWheelPoint) return nullptr;
        const engine::Transform& at = truck.transform();
        // Solves for the root position that brings the two connect points together: the kingpin's
        // offset is turned into the tractor's heading and subtracted. With no rotation, a fifth
        // wheel at (0, 1, -2) and a kingpin at local (0, 1, 5) put the trailer at (0, 0, -7). The
        // local position is used as an offset from the trailer's root, so "Static" must sit at
        // that root without a turn.
        copy->transform().SetPositionAndRotation(
            fifthWheelPoint->transform().position() - at.rotation() * kingpin->transform().localPosition(),
            at.rotation());
        // The setting answers "coupled" before the holder is activated below, so the answer is in
        // place when the trailer comes alive.
        engine::VehicleSettings::Get().savedTrailerCoupled = [] { return true; };
        holder->SetActive(true);
        auto* trailer = copy->Get<engine::TruckTrailer>();
        // KingpinSeparation belongs to the rig, so the joint is handed to the rig's own member
        // here.
        if (trailer) fifthWheel = trailer->Joint();
        return trailer;
    }

    /// Metres between where the template's wheel models touch the ground and the ground, at
    /// the trailer's present placement: how far the drawn wheels float or sink.
    static float WorstWheelGap(const engine::TruckTrailer& trailer, const engine::GameObject& original)
    {
        float worst = 0.0f;
        for (const engine::WheelCollider* wheel : trailer.gameObject().GetAllInChildren<engine::WheelCollider>()) {
            const engine::Transform* model = wheel->wheelModel.get();
            // A missing model gives a gap far above any limit, so the caller's comparison fails
            // instead of passing on a wheel that was not measured.
            if (!model) return 1e9f;
            const engine::GameObject* authored = original.Find("Wheel Models/" + model->gameObject().Name());
            if (!authored) return 1e9f;
            // The authored position comes from the template because the live model may have been
            // moved by its wheel. Adding the two local positions is enough as long as "Wheel
            // Models" has neither rotation nor scale.
            glm::vec3 local = authored->Parent()->transform().localPosition() + authored->transform().localPosition();
            // The ground is taken to be at y = 0. A wheel centre at 0.52 with radius 0.5 gives
            // 0.02, a float within the limit of 0.03; a centre at 0.46 gives -0.04, a wheel sunk
            // too far. The sign is dropped in the next step.
            float bottom = trailer.transform().TransformPoint(local).y - wheel->settings.radius;
            worst = std::max(worst, std::abs(bottom));
        }
        return worst;
    }
};

TEST_P(TrailerTemplates, HasEveryObjectTheGameReaches)
{
    // The capture must exist before the load, or complaints logged while the document is read
    // would not be counted.
    engine::LogCapture capture;
    engine::GameObject* root = Load(GetParam());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(capture.Count("scene:") + capture.Count("render:"), 0u) << "the document loads without complaint";
    EXPECT_EQ(root->Name(), GetParam()) << "the copy is named after the template, blank included";
    EXPECT_EQ(root->Tag(), "Trailer");
    EXPECT_EQ(root->Layer(), engine::Layers::NameToLayer("Trailer"));

    auto* body = root->Get<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->mass(), 7000.0f);
    EXPECT_LE(body->mass(), 40000.0f);
    EXPECT_NE(root->Get<engine::ConfigurableJoint>(), nullptr);
    auto* trailer = root->Get<engine::TruckTrailer>();
    ASSERT_NE(trailer, nullptr);
    EXPECT_GE(trailer->trailerMinDistance, 12) << "the orbit camera keeps this far from the rig";

    // One row per object path. The two flags add checks to the plain existence test, and a lamp
    // row looks for its renderer below the object, not on it.
    struct Required {
        const char* path;
        bool renderer; // carries a MeshRenderer itself
        bool lamp; // a lamp the game switches: off until it does
    };
    const Required required[] = {
        // path                           renderer lamp
        { "Chassis/Body", true, false },
        { "Chassis/Shadow", true, false },
        { "Static/ConnectPoint", false, false },
        { "Chassis/Lights/Brake", false, true },
        { "Chassis/Lights/Reverse", false, true },
        { "Chassis/Lights/IndicatorLeft", false, true },
        { "Chassis/Lights/IndicatorRight", false, true },
        { "Wheel Models/LF", false, false },
        { "Wheel Models/LM", false, false },
        { "Wheel Models/LR", false, false },
        { "Wheel Models/RF", false, false },
        { "Wheel Models/RM", false, false },
        { "Wheel Models/RR", false, false },
        { "Wheel Colliders", false, false },
    };
    for (const Required& r : required) {
        // The path is followed from the trailer's root. The ASSERT after it stops at the first
        // missing object, since the checks that follow dereference it.
        engine::GameObject* object = root->Find(r.path);
        ASSERT_NE(object, nullptr) << r.path;
        if (r.renderer) {
            EXPECT_NE(object->Get<engine::MeshRenderer>(), nullptr) << r.path;
        }
        if (r.lamp) {
            EXPECT_FALSE(object->activeSelf()) << r.path << " is lit before the game switches it";
            EXPECT_NE(object->GetInChildren<engine::MeshRenderer>(true), nullptr) << r.path << " has no lamp to show";
        }
    }

    // The cargo is drawn by the renderers under the body, whose shaders the placement swaps.
    std::vector<engine::MeshRenderer*> cargo = root->Find("Chassis/Body")->GetAllInChildren<engine::MeshRenderer>(true);
    EXPECT_GE(cargo.size(), 6u);

    // Every wheel drives a model of this trailer's own.
    std::vector<engine::WheelCollider*> wheels = root->GetAllInChildren<engine::WheelCollider>(true);
    EXPECT_GE(wheels.size(), 6u);
    for (engine::WheelCollider* wheel : wheels) {
        ASSERT_NE(wheel->wheelModel.get(), nullptr) << wheel->gameObject().Name();
        // Compares object identity, not names: a wheel that points at the same-named model of
        // another trailer fails.
        EXPECT_EQ(wheel->wheelModel->gameObject().Parent(), root->Find("Wheel Models")) << wheel->gameObject().Name();
    }

    // Parking counts colliders whose parent is the trailer: one solid one sits right under it.
    bool parkable = false;
    // Only the root's direct children are searched. A solid collider on the root itself or two
    // levels down does not count, and neither does a trigger.
    for (size_t i = 0; i < root->ChildCount(); ++i)
        for (engine::Collider* collider : root->Child(i)->GetAll<engine::Collider>())
            parkable = parkable || !collider->isTrigger;
    EXPECT_TRUE(parkable);
}

TEST_P(TrailerTemplates, StandsOnItsWheelsAndFollowsAtFullThrottle)
{
    Ground();
    engine::TruckController* truck = Tractor(false);
    engine::TruckTrailer* trailer = Couple(*truck);
    ASSERT_NE(trailer, nullptr);
    // Lets the rig settle on its wheels first, so that the grounded and gap checks measure rest
    // and not the drop onto the ground.
    Run(1.5f);
    ASSERT_TRUE(trailer->isTrailerConnected);
    for (const engine::WheelCollider* wheel : trailer->gameObject().GetAllInChildren<engine::WheelCollider>())
        EXPECT_TRUE(wheel->isGrounded) << wheel->gameObject().Name();
    EXPECT_LT(WorstWheelGap(*trailer, *Load(GetParam())), 0.03f) << "the drawn wheels float or sink at rest";

    glm::vec3 start = trailer->transform().position();
    float worstSeparation = 0.0f;
    float lowestUp = 1.0f;
    truck->throttleInput = 1.0f;
    // The end is fixed once, ten seconds after the present rig time, and Frame moves that time on.
    // Both extremes are gathered on each frame, so a kingpin that jumps out and back again is
    // still caught.
    for (float end = time + 10.0f; time < end;) {
        Frame();
        worstSeparation = std::max(worstSeparation, KingpinSeparation());
        lowestUp = std::min(lowestUp, trailer->transform().up().y);
    }
    EXPECT_LT(worstSeparation, 0.02f) << "the kingpin left the fifth wheel";
    // The y of the unit up vector is the cosine of the tilt, so 0.98 allows about 11 degrees from
    // upright.
    EXPECT_GT(lowestUp, 0.98f) << "the trailer rolled or pitched over";
    // Without this the two limits above could be met by a rig that never left its place. Twenty
    // metres in ten seconds is an average of only 2 m/s.
    EXPECT_GT(glm::distance(trailer->transform().position(), start), 20.0f) << "the rig hardly moved";
}

INSTANTIATE_TEST_SUITE_P(TrailerTemplates, TrailerTemplates, ::testing::ValuesIn(kTrailers), TestName);

class TrailerTemplatesNames : public ::testing::Test {
    GameAssets assets;
};

class SceneTemplates : public ::testing::Test {
    GameAssets assets;
};

TEST_F(TrailerTemplatesNames, TheBlankInRefrigeratedIsPartOfTheName)
{
    EXPECT_NE(engine::Templates::Load("Trailer/Refrigerated "), nullptr);
    // Capturing starts after the successful load, so the single "templates:" entry expected below
    // belongs to the failed lookup alone.
    engine::LogCapture capture;
    EXPECT_EQ(engine::Templates::Load("Trailer/Refrigerated"), nullptr) << "names compare exactly";
    EXPECT_EQ(capture.Count("templates:"), 1u);
}

TEST_F(TrailerTemplatesNames, OverweightIsTheHeaviestAndWidest)
{
    // Overweight is left out of the maximum: compared with itself, it could never pass the strict
    // greater-than below.
    float heaviest = 0.0f;
    for (const char* name : kTrailers)
        if (std::string(name) != "Overweight")
            if (engine::GameObject* root = Load(name))
                heaviest = std::max(heaviest, root->Get<engine::Rigidbody>()->mass());
    engine::GameObject* overweight = Load("Overweight");
    ASSERT_NE(overweight, nullptr);
    EXPECT_GT(overweight->Get<engine::Rigidbody>()->mass(), heaviest);
    // The absolute value makes the check independent of which side has negative x. More than 1.2 m
    // from the centre line means more than 2.4 m between opposite wheels when both sides match.
    EXPECT_GT(std::abs(overweight->Find("Wheel Models/LF")->transform().localPosition().x), 1.2f)
        << "its axles are wider than a standard trailer's";
}

TEST_F(SceneTemplates, ParkSpotTutorialAndCubemapLoad)
{
    engine::GameObject* spot = engine::Templates::Load("ParkSpot");
    ASSERT_NE(spot, nullptr);
    auto* volume = spot->Get<engine::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    EXPECT_EQ(spot->Layer(), engine::Layers::NameToLayer("Trigger"));
    EXPECT_GT(volume->size.z, 14.0f) << "a whole trailer fits in the bay";
    // The conditional turns a missing part into null, so it is reported by name instead of being
    // dereferenced.
    for (const char* part : { "Outline", "Arrow", "Marker" })
        EXPECT_NE(spot->Find(part) ? spot->Find(part)->GetInChildren<engine::MeshRenderer>(true) : nullptr, nullptr)
            << part;

    engine::GameObject* tutorial = engine::Templates::Load("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    engine::GameObject* welcome = tutorial->Find("Start/Page1/Shadow/Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_NE(welcome->Get<engine::Text>(), nullptr) << "the game writes the greeting here";
    engine::GameObject* close = tutorial->Find("Start/Page1/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_NE(close->Get<engine::Button>(), nullptr);
    EXPECT_GE(tutorial->Find("Start/Page1/Steps")->ChildCount(), 5u);

    engine::GameObject* cubemap = engine::Templates::Load("Cubemap");
    ASSERT_NE(cubemap, nullptr);
    auto* asset = cubemap->Get<engine::CubemapAsset>();
    ASSERT_NE(asset, nullptr);
    // The asset component alone is not enough; it must also hold a cubemap.
    EXPECT_TRUE(asset->cubemap);
}

} // namespace
