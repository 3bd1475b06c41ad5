/*
 * Folds the state of a run into one 64-bit number. Compute feeds a single running hash, first with
 * the live scenes' objects in the order ForEachObject visits them, then with the random source's
 * words. Each byte is mixed into the result so far, so the outcome depends on order: visiting the
 * same objects in another sequence gives another hash.
 */
#include "platform/app/StateHash.h"

#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {

// FNV-1a over the values' bytes: cheap, and every bit of every float counts.
class Fnv1a {
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 0x100000001b3ull;
        }
    }
    void Add(const glm::vec3& v) { Add(&v[0], sizeof(float) * 3); }
    void Add(const glm::quat& q)
    {
        // Copied out by name, so the hash takes x, y, z, w whatever order glm stores them in.
        const float parts[4] = { q.x, q.y, q.z, q.w };
        Add(parts, sizeof(parts));
    }
    void Add(uint64_t word) { Add(&word, sizeof(word)); }

    uint64_t value = 0xcbf29ce484222325ull;
};

} // namespace

uint64_t StateHash::Compute()
{
    Fnv1a hash;
    for (Scene* scene : SceneManager::LiveScenes()) {
        scene->ForEachObject([&](GameObject& object) {
            hash.Add(object.transform().position());
            hash.Add(object.transform().rotation());
            if (const Rigidbody* body = object.Get<Rigidbody>()) {
                hash.Add(body->velocity());
                hash.Add(body->angularVelocity());
            }
        });
    }
    for (uint64_t word : Random::Words())
        hash.Add(word);
    return hash.value;
}

} // namespace engine
