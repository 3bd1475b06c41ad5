#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <tl/expected.hpp>

#include "platform/store/Database.h"
#include "platform/store/Statement.h"
#include "platform/store/TextKeyMap.h"

namespace engine {

/// The engine's plain keyed preferences: integers, floats and texts under readable keys, for the
/// one-off flags and device facts. Every assignment is committed before it returns; reads come
/// from memory.
class PlainStore {
public:
    /// The store Stores::Open opened in the current engine context. Only valid while it is open.
    static PlainStore& Main();

    /// Reads the whole table into memory.
    [[nodiscard]] static tl::expected<std::unique_ptr<PlainStore>, Database::Error> Load(Database& db);

    /// A missing key, or one that holds another type, gives `defaultValue`.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetText(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    /// Replaces whatever the key held, whatever its type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetText(std::string_view key, std::string_view value);

private:
    friend class Stores;
    // The obscured store takes text values over: it removes the row inside its own transaction
    // and forgets the cached value once that transaction has committed.
    friend class ObscuredStore;

    using Value = std::variant<int32_t, float, std::string>;

    PlainStore(Database& db, Statement upsert, Statement remove);
    const std::string* FindText(std::string_view key) const;
    [[nodiscard]] tl::expected<void, Database::Error> RemoveRow(std::string_view key);
    void Forget(std::string_view key);
    void Write(std::string_view key, Value value);

    Database& db;
    Statement upsert;
    Statement remove;
    TextKeyMap<Value> values;
    bool writeFailing = false;
};

} // namespace engine
