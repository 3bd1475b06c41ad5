#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A shared asset (material, texture, render texture, cube map) held by a component field.
/// In scene documents the asset is described inline, or named to share one asset among
/// several fields; copies of a component share the asset, as the original did. `T` provides
///     static void WriteRef(const T* asset, nlohmann::json& out);
///     static bool ReadRef(const nlohmann::json& in, std::shared_ptr<T>& asset,
///         std::vector<std::string>& problems);
template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) { }
    AssetRef(std::shared_ptr<T> asset)
        : asset(std::move(asset))
    {
    }

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    T& operator*() const { return *asset; }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRef& other) const { return asset == other.asset; }
    const std::shared_ptr<T>& shared() const { return asset; }
    void reset() { asset.reset(); }

    void ToJson(nlohmann::json& out) const { T::WriteRef(asset.get(), out); }
    bool FromJson(const nlohmann::json& in, std::vector<std::string>& problems)
    {
        return T::ReadRef(in, asset, problems);
    }

private:
    std::shared_ptr<T> asset;
};

} // namespace engine
