/*
 * Keeps small typed preferences in an SQLite table with a copy of the readable rows in memory.
 * Load creates the table, prepares the write statements and fills the map. After that the getters
 * look only at the map, while the setters go through Write, which runs the upsert first and then
 * updates the map. Removal comes in two halves: RemoveRow touches only the table, Forget only the
 * map.
 */
#include "platform/store/PlainStore.h"

#include <bit>
#include <cassert>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/store/OpenStores.h"

namespace engine {

namespace {

// Type codes of the plain table's "type" column. Floats are kept as their bits: SQLite would
// turn a NaN into NULL.
constexpr int64_t kIntType = 1;
// The codes are stored with the rows, so existing numbers must keep their meaning: with 1 and 2
// swapped, a saved integer would come back as float bits.
constexpr int64_t kFloatType = 2;
constexpr int64_t kTextType = 3;

tl::unexpected<Database::Error> LayoutError(const Database::Error& error)
{
    return tl::unexpected(Database::AsLayoutError(error));
}

} // namespace

PlainStore::PlainStore(Database& db, Statement upsert, Statement remove)
    : db(db)
    , upsert(std::move(upsert))
    , remove(std::move(remove))
{
}

// OpenStores::Find returns null until the obscured store is set too, so this cannot be used while
// Stores::Open is still building the stores.
PlainStore& PlainStore::Main()
{
    OpenStores* open = OpenStores::Find();
    assert(open && "No plain store is open in this context: call engine::Stores::Open(dataDir) first");
    return *open->plain;
}

tl::expected<std::unique_ptr<PlainStore>, Database::Error> PlainStore::Load(Database& db)
{
    // The value column declares no type, so SQLite keeps an integer or a text as it was bound. An
    // existing table is left as it is; one with other columns is first noticed when the statements
    // below are prepared.
    if (auto created = db.Execute("CREATE TABLE IF NOT EXISTS plain ("
                                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)");
        !created)
        return tl::unexpected(created.error());
    auto upsert = Statement::Prepare(db, "INSERT OR REPLACE INTO plain (key, type, value) VALUES (?1, ?2, ?3)");
    if (!upsert) return LayoutError(upsert.error());
    auto remove = Statement::Prepare(db, "DELETE FROM plain WHERE key = ?1");
    if (!remove) return LayoutError(remove.error());
    auto select = Statement::Prepare(db, "SELECT key, type, value FROM plain");
    if (!select) return LayoutError(select.error());

    std::unique_ptr<PlainStore> store(new PlainStore(db, std::move(*upsert), std::move(*remove)));
    size_t unreadable = 0;
    Statement::Step step;
    while ((step = select->Next()) == Statement::Step::Row) {
        std::string key(select->ColumnText(0));
        int64_t type = select->ColumnInt64(1);
        int column = select->ColumnType(2);
        // The code and the column's actual type must agree. A row that fails this stays on disk
        // but not in the map, so HasKey is false for it until an assignment replaces the row.
        if (type == kIntType && column == SQLITE_INTEGER)
            store->values[key] = static_cast<int32_t>(select->ColumnInt64(2));
        else if (type == kFloatType && column == SQLITE_INTEGER)
            store->values[key] = std::bit_cast<float>(static_cast<uint32_t>(select->ColumnInt64(2)));
        else if (type == kTextType && column == SQLITE_TEXT)
            store->values[key] = std::string(select->ColumnText(2));
        else
            ++unreadable;
    }
    // The loop ends on Done and Failed alike; without this check a read that broke off would pass
    // for a complete, shorter table.
    if (step == Statement::Step::Failed) return tl::unexpected(db.LastError());
    if (unreadable > 0)
        Log::Warn(
            "store: {} has {} plain entries of unknown type; they read as absent", db.File().string(), unreadable);
    return store;
}

int32_t PlainStore::GetInt(std::string_view key, int32_t defaultValue) const
{
    auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

float PlainStore::GetFloat(std::string_view key, float defaultValue) const
{
    auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string PlainStore::GetText(std::string_view key, std::string_view defaultValue) const
{
    const std::string* value = FindText(key);
    return value ? *value : std::string(defaultValue);
}

bool PlainStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PlainStore::SetInt(std::string_view key, int32_t value) { Write(key, value); }

void PlainStore::SetFloat(std::string_view key, float value) { Write(key, value); }

void PlainStore::SetText(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

// Points at the string inside the map, so the result must not be used after Write replaces the
// value or Forget erases it.
const std::string* PlainStore::FindText(std::string_view key) const
{
    auto found = values.find(key);
    if (found == values.end()) return nullptr;
    return std::get_if<std::string>(&found->second);
}

tl::expected<void, Database::Error> PlainStore::RemoveRow(std::string_view key)
{
    remove.BindText(1, key);
    return remove.Run();
}

void PlainStore::Forget(std::string_view key)
{
    auto found = values.find(key);
    if (found != values.end()) values.erase(found);
}

void PlainStore::Write(std::string_view key, Value value)
{
    upsert.BindText(1, key);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                upsert.BindInt64(2, kIntType);
                upsert.BindInt64(3, v);
            } else if constexpr (std::is_same_v<T, float>) {
                upsert.BindInt64(2, kFloatType);
                // 1.0f has the bits 0x3F800000 and is stored as 1065353216. Going through uint32_t
                // keeps a set sign bit from making the integer negative; Load reverses both steps.
                upsert.BindInt64(3, std::bit_cast<uint32_t>(v));
            } else {
                upsert.BindInt64(2, kTextType);
                upsert.BindText(3, v);
            }
        },
        value);
    auto written = upsert.Run();
    // Logged once per run of failures: failed, failed, written, failed gives two lines, because a
    // success clears the flag.
    if (!written && !writeFailing)
        Log::Error("store: {} cannot be written ({}); values assigned now last only until the game quits",
            db.File().string(), written.error().reason);
    writeFailing = !written;

    // The game goes on with what it assigned even when the disk refused it.
    auto found = values.find(key);
    if (found != values.end())
        found->second = std::move(value);
    else
        values.emplace(std::string(key), std::move(value));
}

} // namespace engine
