/*
 * Switches a map section on when the player's collider enters the zone and off when it leaves.
 * Both handlers find the section from the zone's own object name, and the flags isins and isunl
 * make repeated enter or exit events harmless. With the stores open, an entry also raises a saved
 * counter, which decides whether the loading overlay runs.
 */
#include "jobs/LoadMap.h"

#include "data/Custom.h"
#include "data/Prefs.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"

namespace game {

REGISTER_COMPONENT(LoadMap)

void LoadMap::Reflect(engine::Reflector& r)
{
    r.Field("isins", isins);
    r.Field("isunl", isunl);
    r.Field("Loading", Loading);
}

engine::GameObject* LoadMap::Section(bool& isCity, std::string& name) const
{
    // A zone named "BerlinLoad" yields "Berlin", looked up under "Map/Cities" if it parses as a
    // city and directly under "Map" if not.
    name = gameObject().Name();
    for (size_t at = name.find("Load"); at != std::string::npos; at = name.find("Load"))
        name.erase(at, 4);
    isCity = Custom::ParseCity(name).has_value();
    engine::GameObject* map = gameObject().GetScene()->Find("Map");
    if (!map) return nullptr;
    return map->Find(isCity ? "Cities/" + name : name);
}

void LoadMap::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().CompareTag("Player")) return;
    if (!isins) {
        bool isCity = false;
        std::string name;
        engine::GameObject* section = Section(isCity, name);
        if (section) section->SetActive(true);
        // A check scene without saved state (the drive check's tests) streams all the same.
        const bool saved = engine::Stores::IsOpen();
        // A city's job-board point comes on only while no job runs; without open stores the job id
        // is not consulted.
        if (isCity && section)
            if (engine::GameObject* jobs = section->Find(name + "Repair/Jobs"))
                jobs->SetActive(!saved || Prefs::Job::JobID == 0);
        if (saved) {
            engine::PlainStore& plain = engine::PlainStore::Main();
            int count = plain.GetInt("Count");
            engine::Log::Info("loadmap: {} (zone entries {})", gameObject().Name(), count);
            plain.SetInt("Count", count + 1);
            // The overlay starts with the entry that raises the count to 3; the count rises even
            // if the section was not found.
            if (count + 1 > 2 && Loading) StartRoutine(LoadingMap());
        }
    }
    isins = true;
    isunl = false;
}

void LoadMap::OnTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().CompareTag("Player")) return;
    if (!isunl) {
        bool isCity = false;
        std::string name;
        if (engine::GameObject* section = Section(isCity, name)) section->SetActive(false);
    }
    isins = false;
    isunl = true;
}

engine::Routine LoadMap::LoadingMap()
{
    if (engine::GameObject* overlay = Loading.get()) overlay->SetActive(true);
    co_await engine::Wait(0.7f);
    // The interstitial (AdManager.instance.ConfirmInter()) comes with the ad coordinator.
    co_await engine::Wait(0.7f);
    // The reference is resolved again because the overlay may have gone during the waits.
    if (engine::GameObject* overlay = Loading.get()) overlay->SetActive(false);
}

} // namespace game
