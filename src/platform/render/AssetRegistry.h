#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace engine {

/// Live assets of one kind by id and by name, without keeping them alive. Documents name an
/// asset to share it; clones carry the id of the asset they share.
template <class T> class AssetRegistry {
public:
    uint64_t NewId() { return ++lastId; }
    void Add(uint64_t id, const std::shared_ptr<T>& asset)
    {
        // Own copies come and go with their renderers: drop the dead entries now and then.
        if (++added % 256 == 0)
            for (auto it = byId.begin(); it != byId.end();)
                it = it->second.expired() ? byId.erase(it) : std::next(it);
        byId[id] = asset;
    }
    std::shared_ptr<T> FindId(uint64_t id)
    {
        auto it = byId.find(id);
        if (it == byId.end()) return nullptr;
        auto asset = it->second.lock();
        if (!asset) byId.erase(it);
        return asset;
    }
    void Name(const std::string& name, const std::shared_ptr<T>& asset) { byName[name] = asset; }
    std::shared_ptr<T> FindName(const std::string& name)
    {
        auto it = byName.find(name);
        if (it == byName.end()) return nullptr;
        auto asset = it->second.lock();
        if (!asset) byName.erase(it);
        return asset;
    }

    /// The live asset called `name`, or a new one from `make` registered under that name: a
    /// document may use a name before it describes the asset.
    template <class Make> std::shared_ptr<T> FindOrMakeNamed(const std::string& name, Make&& make)
    {
        std::shared_ptr<T> found = FindName(name);
        if (!found) {
            found = make();
            found->name = name;
            Add(found->Id(), found);
            Name(name, found);
        }
        return found;
    }

private:
    uint64_t lastId = 0;
    uint64_t added = 0;
    std::map<uint64_t, std::weak_ptr<T>> byId;
    std::map<std::string, std::weak_ptr<T>> byName;
};

} // namespace engine
