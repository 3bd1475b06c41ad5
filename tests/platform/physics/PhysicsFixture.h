#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/time/Time.h"
#include "support/BuildDocument.h"

namespace physics_test {

/// Notes every physics report its object gets, as "enter:Other" and so on, and the contacts.
class ReportRecorder : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }
    void OnContactBegin(const engine::Contact& contact) override
    {
        contacts.push_back(contact);
        contactNames.push_back(contact.collider->gameObject().Name());
    }

    int Count(const std::string& kind) const
    {
        auto found = counts.find(kind);
        return found == counts.end() ? 0 : found->second;
    }

    std::vector<std::string> events; ///< "enter:Name", in order
    std::map<std::string, int> counts;
    std::vector<engine::Contact> contacts; ///< pointers valid only during the report
    std::vector<std::string> contactNames;

private:
    void Note(const std::string& kind, engine::Collider& other)
    {
        events.push_back(kind + ":" + other.gameObject().Name());
        ++counts[kind];
    }
};

/// A live scene, a clean physics world and helpers to build bodies; the world is stepped in
/// fixed steps of 0.02 s as the game does.
class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    ~PhysicsFixture() override
    {
        scene.reset();
        EXPECT_EQ(engine::PhysicsWorld::Instance().BodyCount(), 0u) << "a body outlived its scene";
        EXPECT_EQ(engine::PhysicsWorld::Instance().ColliderCount(), 0u) << "a collider outlived its scene";
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            engine::PhysicsWorld::Instance().Step(kStep);
    }
    /// The end of a frame: deferred destroys happen here.
    void EndFrame() { scene->FlushDestroys(); }

    engine::GameObject* Object(const std::string& name, const glm::vec3& position, engine::GameObject* parent = nullptr)
    {
        engine::GameObject* object = scene->CreateObject(name, parent);
        object->transform().SetPosition(position);
        return object;
    }
    /// A static box (no body).
    engine::BoxCollider* StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size)
    {
        auto* box = Object(name, position)->Add<engine::BoxCollider>();
        box->size = size;
        return box;
    }
    engine::BoxCollider* TriggerBox(const std::string& name, const glm::vec3& position, const glm::vec3& size)
    {
        engine::BoxCollider* box = StaticBox(name, position, size);
        box->isTrigger = true;
        return box;
    }
    /// A dynamic ball with a body on the same object.
    engine::Rigidbody* Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f, float mass = 1.0f)
    {
        engine::GameObject* object = Object(name, position);
        auto* body = object->Add<engine::Rigidbody>();
        body->SetMass(mass);
        object->Add<engine::SphereCollider>()->radius = radius;
        return body;
    }
    engine::Rigidbody* Crate(
        const std::string& name, const glm::vec3& position, const glm::vec3& size, float mass = 1.0f)
    {
        engine::GameObject* object = Object(name, position);
        auto* body = object->Add<engine::Rigidbody>();
        body->SetMass(mass);
        object->Add<engine::BoxCollider>()->size = size;
        return body;
    }

    /// Builds `text` (a list of scene nodes) into the scene and activates it.
    std::vector<engine::GameObject*> Build(const std::string& text)
    {
        return testing_support::BuildDocument(*scene, text);
    }

    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("PhysicsTest");
};

} // namespace physics_test
