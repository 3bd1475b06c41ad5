/*
 * Keeps typed values sealed in a SQLite table and serves them from memory. Load copies every row,
 * still sealed, into unread and proves the secret with CheckSecret before it hands out a store.
 * The first use of a key goes through Resolve or Write, which moves it from unread to entries;
 * from then on entries answers for that key. Setters end in Write, which seals and stores the row
 * through WriteRow and then updates memory, even if the disk refused. GetText alone also looks in
 * the plain store, and TakeOver moves what it finds there into this one.
 */
#include "platform/store/ObscuredStore.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <span>

#include "platform/core/Log.h"
#include "platform/store/OpenStores.h"

namespace engine {

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low count bytes of value, lowest byte first, so the stored form does not depend on
// the machine's byte order: 0x01020304 with count 4 gives 04 03 02 01.
void PutBytes(Bytes& out, uint64_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Stores the bit pattern rather than a converted number, so negative zero and NaN come back
// exactly as assigned.
void PutFloat(Bytes& out, float value) { PutBytes(out, std::bit_cast<uint32_t>(value), 4); }

// Reverses PutBytes. It does no bounds check, so callers test the size of in first.
uint64_t GetBytes(std::span<const unsigned char> in, size_t offset, size_t count)
{
    uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift; as a plain int, a shift by 32 or more
    // would be undefined.
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(in[offset + i]) << (8 * i);
    return value;
}

float ReadFloat(std::span<const unsigned char> in, size_t offset)
{
    return std::bit_cast<float>(static_cast<uint32_t>(GetBytes(in, offset, 4)));
}

// The check of the secret: a fixed text sealed under an all-zero key hash with type tag 0, which
// no stored value uses, so no value can pass for the check nor the check for a value.
constexpr std::string_view kCheckText = "longhaul saved state";
constexpr uint8_t kCheckTag = 0;
constexpr StoreCipher::KeyHash kCheckHash {};

// For statements that name the table's columns. CREATE TABLE IF NOT EXISTS accepts an existing
// table of any shape, so a wrong layout first shows when such a statement is prepared.
tl::unexpected<Database::Error> LayoutError(const Database::Error& error)
{
    return tl::unexpected(Database::AsLayoutError(error));
}

} // namespace

// Takes the upsert already prepared, so that a failure to prepare it is reported by Load before a
// store exists.
ObscuredStore::ObscuredStore(Database& db, const DeviceSecret& secret, PlainStore& plain, Statement upsert)
    : db(db)
    , plain(plain)
    , cipher(secret)
    , upsert(std::move(upsert))
{
}

ObscuredStore& ObscuredStore::Main()
{
    OpenStores* open = OpenStores::Find();
    assert(open && "No obscured store is open in this context: call engine::Stores::Open(dataDir) first");
    return *open->obscured;
}

tl::expected<void, Database::Error> ObscuredStore::CreateTable(Database& db)
{
    return db.Execute("CREATE TABLE IF NOT EXISTS obscured ("
                      "key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB NOT NULL) WITHOUT ROWID");
}

// Creates the table first, so that the query also works on a new file. Rows are counted as they
// lie: nothing is unsealed, and a row with a malformed key counts too.
tl::expected<bool, Database::Error> ObscuredStore::HasEntries(Database& db)
{
    if (auto created = CreateTable(db); !created) return tl::unexpected(created.error());
    auto any = Statement::Prepare(db, "SELECT EXISTS (SELECT 1 FROM obscured)");
    if (!any) return tl::unexpected(any.error());
    // SELECT EXISTS yields one row, holding 0 or 1, even for an empty table, so any other step is
    // an error.
    if (any->Next() != Statement::Step::Row) return tl::unexpected(db.LastError());
    return any->ColumnInt64(0) != 0;
}

tl::expected<std::unique_ptr<ObscuredStore>, Database::Error> ObscuredStore::Load(
    Database& db, const DeviceSecret& secret, PlainStore& plain)
{
    if (auto created = CreateTable(db); !created) return tl::unexpected(created.error());
    auto upsert = Statement::Prepare(db, "INSERT OR REPLACE INTO obscured (key, type, value) VALUES (?1, ?2, ?3)");
    if (!upsert) return LayoutError(upsert.error());
    auto select = Statement::Prepare(db, "SELECT key, type, value FROM obscured");
    if (!select) return LayoutError(select.error());

    std::unique_ptr<ObscuredStore> store(new ObscuredStore(db, secret, plain, std::move(*upsert)));
    size_t malformed = 0;
    Statement::Step step;
    while ((step = select->Next()) == Statement::Step::Row) {
        std::span<const unsigned char> key = select->ColumnBlob(0);
        std::span<const unsigned char> value = select->ColumnBlob(2);
        // A key of another length cannot be the hash of any key, and a longer one would overrun
        // the fixed-size array filled below.
        if (key.size() != StoreCipher::kKeyHashSize) {
            ++malformed;
            continue;
        }
        StoreCipher::KeyHash hash {};
        std::copy(key.begin(), key.end(), hash.begin());
        // The value is copied because SQLite keeps a column's memory only until the statement
        // steps again.
        store->unread[hash] = SealedRow { select->ColumnInt64(1), Bytes(value.begin(), value.end()) };
    }
    // The loop ends on failure as well as on the last row. Without this test a partly read table
    // would pass for the whole one, and the keys left out would read as their defaults.
    if (step == Statement::Step::Failed) return tl::unexpected(db.LastError());
    if (malformed > 0)
        Log::Warn(
            "store: {} has {} obscured entries with a malformed key; they are ignored", db.File().string(), malformed);
    if (auto checked = store->CheckSecret(); !checked) return tl::unexpected(checked.error());
    return store;
}

// Accepts the secret if the check text opens, if there is no check row but some stored value
// opens, or if there are no stored values to lose. In the last two cases it writes the check row
// for later starts.
tl::expected<void, Database::Error> ObscuredStore::CheckSecret()
{
    // Nothing is written before the secret is known to be right: a save set aside stays as found.
    auto hasTable = Statement::Prepare(
        db, "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'secretcheck')");
    if (!hasTable) return tl::unexpected(hasTable.error());
    if (hasTable->Next() != Statement::Step::Row) return tl::unexpected(db.LastError());
    bool opens = false;
    bool checked = false;
    if (hasTable->ColumnInt64(0) != 0) {
        auto select = Statement::Prepare(db, "SELECT value FROM secretcheck WHERE id = 1");
        if (!select) return LayoutError(select.error());
        Statement::Step step = select->Next();
        if (step == Statement::Step::Failed) return tl::unexpected(db.LastError());
        if (step == Statement::Step::Row) {
            // Once a check row exists its verdict stands: if it does not open, the stored values
            // are not tried.
            checked = true;
            std::optional<Bytes> text = cipher.Unseal(kCheckHash, kCheckTag, select->ColumnBlob(0));
            opens = text && std::ranges::equal(*text, kCheckText);
            if (opens) return {};
        }
    }
    if (!checked) {
        // Made before the check was kept: one value that opens shows the secret is the right one.
        opens = std::ranges::any_of(unread, [&](const auto& row) { return Unseal(row.first, row.second).has_value(); });
    }
    // Otherwise the values are another secret's, and writing on would fork the save.
    if (!opens && !unread.empty())
        return tl::unexpected(
            Database::Error { Database::Failure::WrongSecret, "its values were sealed with another device secret" });

    // Nothing here is sealed with another secret: the check is written with this one.
    std::span<const unsigned char> text(reinterpret_cast<const unsigned char*>(kCheckText.data()), kCheckText.size());
    // The first step that fails skips the rest and leaves its error in written. The row is
    // replaced rather than inserted, since an old check that does not open may still be there when
    // no values are stored.
    auto written
        = db.Execute("CREATE TABLE IF NOT EXISTS secretcheck ("
                     "id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1), value BLOB NOT NULL)")
              .and_then([&] {
                  return Statement::Prepare(db, "INSERT OR REPLACE INTO secretcheck (id, value) VALUES (1, ?1)");
              })
              .and_then([&](Statement insert) {
                  insert.BindBlob(1, cipher.Seal(kCheckHash, kCheckTag, text));
                  return insert.Run();
              });
    if (!written) {
        // The game can go on, as after any refused write; the check is written at a later start.
        Log::Error("store: {} cannot be written ({}); values assigned now last only until the game quits",
            db.File().string(), written.error().reason);
        writeFailing = true;
    }
    return {};
}

// Gives nothing for a row that cannot be used, whether its type is out of range, it does not open,
// or its size does not fit. The sizes expected here must match what WriteRow produces.
std::optional<ObscuredStore::Value> ObscuredStore::Unseal(const StoreCipher::KeyHash& hash, const SealedRow& row) const
{
    // Tested before the type is narrowed to one byte: a stored 256 would otherwise become 0, the
    // tag kept for the secret check.
    if (row.type < static_cast<int64_t>(Type::Int) || row.type > static_cast<int64_t>(Type::Rotation))
        return std::nullopt;
    std::optional<Bytes> plainBytes = cipher.Unseal(hash, static_cast<uint8_t>(row.type), row.bytes);
    if (!plainBytes) return std::nullopt;
    const Bytes& in = *plainBytes;

    // Authenticated bytes are ours, so a size that does not fit the type means a bug, not an attacker;
    // it still reads as absent rather than as garbage.
    switch (static_cast<Type>(row.type)) {
    case Type::Int:
        if (in.size() != 4) return std::nullopt;
        // Goes through the unsigned type of the same width, so FF FF FF FF becomes 0xFFFFFFFF and
        // then -1.
        return Value(static_cast<int32_t>(static_cast<uint32_t>(GetBytes(in, 0, 4))));
    case Type::Float:
        if (in.size() != 4) return std::nullopt;
        return Value(ReadFloat(in, 0));
    case Type::Int64:
        if (in.size() != 8) return std::nullopt;
        return Value(static_cast<int64_t>(GetBytes(in, 0, 8)));
    case Type::Bool:
        // WriteRow writes only 0 or 1, so any other byte is refused rather than taken as true.
        if (in.size() != 1 || in[0] > 1) return std::nullopt;
        return Value(in[0] == 1);
    case Type::Text:
        // Any length is valid, including none, and zero bytes inside the text are kept.
        return Value(std::string(in.begin(), in.end()));
    case Type::Vector:
        if (in.size() != 12) return std::nullopt;
        return Value(glm::vec3(ReadFloat(in, 0), ReadFloat(in, 4), ReadFloat(in, 8)));
    case Type::Rotation:
        if (in.size() != 16) return std::nullopt;
        // glm's constructor takes w first.
        return Value(glm::quat(ReadFloat(in, 12), ReadFloat(in, 0), ReadFloat(in, 4), ReadFloat(in, 8)));
    }
    return std::nullopt;
}

// Finds the entry for key, opening its sealed row on first use. The outcome is kept even when
// there is no row, so a key is hashed and looked up in unread only once.
ObscuredStore::Entry& ObscuredStore::Resolve(std::string_view key)
{
    if (auto found = entries.find(key); found != entries.end()) return found->second;

    Entry entry;
    entry.hash = cipher.HashKey(key);
    if (auto row = unread.find(entry.hash); row != unread.end()) {
        if (std::optional<Value> value = Unseal(entry.hash, row->second)) {
            entry.state = State::Present;
            entry.value = std::move(*value);
        } else {
            // Kept apart from Absent because GetText may fill an absent entry from the plain
            // store, but not a rejected one.
            entry.state = State::Rejected;
            Log::Warn("store: {} value of \"{}\" failed authentication (altered, or moved from another key); "
                      "reading the default until it is written again",
                db.File().string(), key);
        }
        // Dropped whether it opened or not, so the warning comes once per key. The row on disk
        // stays until the key is written.
        unread.erase(row);
    }
    return entries.emplace(std::string(key), std::move(entry)).first->second;
}

template <typename T> T ObscuredStore::Get(std::string_view key, const T& defaultValue)
{
    Entry& entry = Resolve(key);
    if (entry.state != State::Present) return defaultValue;
    const T* value = std::get_if<T>(&entry.value);
    return value ? *value : defaultValue;
}

int32_t ObscuredStore::GetInt(std::string_view key, int32_t defaultValue) { return Get(key, defaultValue); }

float ObscuredStore::GetFloat(std::string_view key, float defaultValue) { return Get(key, defaultValue); }

int64_t ObscuredStore::GetInt64(std::string_view key, int64_t defaultValue) { return Get(key, defaultValue); }

bool ObscuredStore::GetBool(std::string_view key, bool defaultValue) { return Get(key, defaultValue); }

std::string ObscuredStore::GetText(std::string_view key, std::string_view defaultValue)
{
    Entry& entry = Resolve(key);
    if (entry.state == State::Present) {
        const std::string* value = std::get_if<std::string>(&entry.value);
        return value ? *value : std::string(defaultValue);
    }
    // A rejected entry is still the player's data on disk: the plain text must not replace it.
    if (entry.state == State::Absent) {
        if (const std::string* plainText = plain.FindText(key)) {
            // Copied before TakeOver, which ends by making the plain store forget the key that
            // plainText points into.
            std::string text = *plainText;
            TakeOver(entry, key, text);
            // Returned even if the move failed; the entry then stays absent, and the next GetText
            // tries again.
            return text;
        }
    }
    return std::string(defaultValue);
}

glm::vec3 ObscuredStore::GetVector(std::string_view key, const glm::vec3& defaultValue)
{
    return Get(key, defaultValue);
}

glm::quat ObscuredStore::GetRotation(std::string_view key, const glm::quat& defaultValue)
{
    return Get(key, defaultValue);
}

// In each setter the argument's exact type selects the alternative of Value, and through it the
// type tag stored with the row.
void ObscuredStore::SetInt(std::string_view key, int32_t value) { Write(key, value); }

void ObscuredStore::SetFloat(std::string_view key, float value) { Write(key, value); }

void ObscuredStore::SetInt64(std::string_view key, int64_t value) { Write(key, value); }

void ObscuredStore::SetBool(std::string_view key, bool value) { Write(key, value); }

void ObscuredStore::SetText(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

void ObscuredStore::SetVector(std::string_view key, const glm::vec3& value) { Write(key, value); }

void ObscuredStore::SetRotation(std::string_view key, const glm::quat& value) { Write(key, value); }

// Seals value under hash and replaces its row. It leaves entries alone, so callers change memory
// themselves, according to the result.
tl::expected<void, Database::Error> ObscuredStore::WriteRow(const StoreCipher::KeyHash& hash, const Value& value)
{
    Bytes bytes;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>)
                PutBytes(bytes, static_cast<uint32_t>(v), 4);
            else if constexpr (std::is_same_v<T, float>)
                PutFloat(bytes, v);
            else if constexpr (std::is_same_v<T, int64_t>)
                PutBytes(bytes, static_cast<uint64_t>(v), 8);
            else if constexpr (std::is_same_v<T, bool>)
                bytes.push_back(v ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::string>)
                bytes.assign(v.begin(), v.end());
            else if constexpr (std::is_same_v<T, glm::vec3>) {
                for (int i = 0; i < 3; ++i)
                    PutFloat(bytes, v[i]);
            } else {
                // Written by name as x, y, z, w, whatever order glm keeps them in; Unseal reads w
                // back from offset 12.
                for (float part : { v.x, v.y, v.z, v.w })
                    PutFloat(bytes, part);
            }
        },
        value);
    // Relies on the alternatives of Value standing in the same order as the enumerators of Type,
    // starting at Int. Reordering either one alone would give new rows a wrong tag and make saved
    // rows read as another type.
    uint8_t tag = static_cast<uint8_t>(value.index() + static_cast<size_t>(Type::Int));
    Bytes sealed = cipher.Seal(hash, tag, bytes);
    upsert.BindBlob(1, hash);
    upsert.BindInt64(2, tag);
    upsert.BindBlob(3, sealed);
    return upsert.Run();
}

void ObscuredStore::Write(std::string_view key, Value value)
{
    auto found = entries.find(key);
    if (found == entries.end()) {
        // A sealed row under this key is being replaced, so there is no need to open it.
        Entry entry;
        entry.hash = cipher.HashKey(key);
        // Erased even though the write below may fail, because the assigned value now stands for
        // this key in memory.
        unread.erase(entry.hash);
        found = entries.emplace(std::string(key), std::move(entry)).first;
    }
    Entry& entry = found->second;
    auto written = WriteRow(entry.hash, value);
    // Logs only the first failure of a run. A success clears the flag, so failure, failure,
    // success, failure gives two lines.
    if (!written && !writeFailing)
        Log::Error("store: {} cannot be written ({}); values assigned now last only until the game quits",
            db.File().string(), written.error().reason);
    writeFailing = !written;

    // The game goes on with what it assigned even when the disk refused it.
    entry.state = State::Present;
    entry.value = std::move(value);
}

// Moves a plain text into this store in one transaction, so a kill midway leaves it in one store
// or the other, not both or neither. Memory changes only after COMMIT.
void ObscuredStore::TakeOver(Entry& entry, std::string_view key, const std::string& text)
{
    auto moved = db.Execute("BEGIN IMMEDIATE")
                     .and_then([&] { return WriteRow(entry.hash, Value(text)); })
                     .and_then([&] { return plain.RemoveRow(key); })
                     .and_then([&] { return db.Execute("COMMIT"); });
    // If BEGIN itself failed there is no transaction to roll back, so the result of ROLLBACK is
    // ignored.
    if (!moved) {
        (void)db.Execute("ROLLBACK");
        if (!writeFailing)
            Log::Error("store: {} plain text \"{}\" cannot be taken over ({}); it stays in the plain store",
                db.File().string(), key, moved.error().reason);
        writeFailing = true;
        return;
    }
    writeFailing = false;
    // Only now is the row's removal final; forgetting the key earlier would lose the text from
    // memory after a rollback.
    plain.Forget(key);
    entry.state = State::Present;
    entry.value = text;
}

} // namespace engine
