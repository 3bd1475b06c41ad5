#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <tl/expected.hpp>

#include "platform/store/Database.h"
#include "platform/store/DeviceSecret.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Statement.h"
#include "platform/store/StoreCipher.h"
#include "platform/store/TextKeyMap.h"

namespace engine {

/// The player's saved state, unreadable at rest: keys are stored hashed and values sealed to
/// their key and type (see StoreCipher). Every assignment is committed before it returns; reads
/// come from memory. A stored value that fails authentication reads as the caller's default,
/// logs one line, and stays on disk untouched until its key is assigned again.
class ObscuredStore {
public:
    /// Tags of the stored types; part of what a sealed value is bound to.
    enum class Type : uint8_t { Int = 1, Float, Int64, Bool, Text, Vector, Rotation };

    /// The store Stores::Open opened in the current engine context. Only valid while it is open.
    static ObscuredStore& Main();

    /// Reads the sealed rows into memory; they are opened when their key is first read. Fails with
    /// Failure::WrongSecret when `secret` is not the one the rows were sealed with.
    [[nodiscard]] static tl::expected<std::unique_ptr<ObscuredStore>, Database::Error> Load(
        Database& db, const DeviceSecret& secret, PlainStore& plain);
    /// Whether `db` holds any obscured values, which only the secret they were sealed with opens.
    [[nodiscard]] static tl::expected<bool, Database::Error> HasEntries(Database& db);

    ObscuredStore(const ObscuredStore&) = delete;
    ObscuredStore& operator=(const ObscuredStore&) = delete;

    /// A key never written, one that failed authentication, or one holding another type gives
    /// `defaultValue`.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0);
    int64_t GetInt64(std::string_view key, int64_t defaultValue = 0);
    bool GetBool(std::string_view key, bool defaultValue = false);
    /// When the key has no obscured entry but the plain store holds a text under it, that text
    /// is moved here (written, and removed from the plain store, in one transaction) and returned.
    std::string GetText(std::string_view key, std::string_view defaultValue = {});
    glm::vec3 GetVector(std::string_view key, const glm::vec3& defaultValue = glm::vec3(0.0f));
    /// Rotations are kept as x, y, z, w. The default is the identity.
    glm::quat GetRotation(std::string_view key, const glm::quat& defaultValue = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetInt64(std::string_view key, int64_t value);
    void SetBool(std::string_view key, bool value);
    void SetText(std::string_view key, std::string_view value);
    void SetVector(std::string_view key, const glm::vec3& value);
    void SetRotation(std::string_view key, const glm::quat& value);

private:
    friend class Stores;

    // Alternatives in the order of Type, starting at Type::Int.
    using Value = std::variant<int32_t, float, int64_t, bool, std::string, glm::vec3, glm::quat>;
    enum class State { Absent, Present, Rejected };
    struct Entry {
        StoreCipher::KeyHash hash;
        State state = State::Absent;
        Value value;
    };
    struct SealedRow {
        int64_t type;
        std::vector<unsigned char> bytes;
    };

    ObscuredStore(Database& db, const DeviceSecret& secret, PlainStore& plain, Statement upsert);
    [[nodiscard]] static tl::expected<void, Database::Error> CreateTable(Database& db);
    /// Whether the secret is the one that sealed the rows, by the check value kept in the
    /// database (Failure::WrongSecret when it is not). A database made before the check, or one
    /// holding no values at all, gets a check sealed with this secret.
    [[nodiscard]] tl::expected<void, Database::Error> CheckSecret();
    Entry& Resolve(std::string_view key);
    std::optional<Value> Unseal(const StoreCipher::KeyHash& hash, const SealedRow& row) const;
    template <typename T> T Get(std::string_view key, const T& defaultValue);
    void Write(std::string_view key, Value value);
    [[nodiscard]] tl::expected<void, Database::Error> WriteRow(const StoreCipher::KeyHash& hash, const Value& value);
    void TakeOver(Entry& entry, std::string_view key, const std::string& text);

    Database& db;
    PlainStore& plain;
    StoreCipher cipher;
    Statement upsert;
    std::map<StoreCipher::KeyHash, SealedRow> unread; ///< rows whose key has not been read yet
    TextKeyMap<Entry> entries; ///< every key read or written this run
    bool writeFailing = false;
};

} // namespace engine
