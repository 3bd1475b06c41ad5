/*
 * Checks the sealing of single values: what is sealed opens again only with the same secret, key
 * hash and type tag, and only when its bytes are unchanged. The fixture makes a fresh secret for
 * each test, builds a cipher from it and hashes one key name; tests that need a stranger make a
 * second secret. Unseal answers with an optional, so a refusal differs from an empty value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/store/DeviceSecret.h"
#include "platform/store/StoreCipher.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testing_support::TempDir;
using Bytes = std::vector<unsigned char>;

class StoreCipherTest : public testing::Test {
protected:
    static DeviceSecret NewSecret()
    {
        TempDir folder;
        return *DeviceSecret::Create(folder / "device.key");
    }

    // Members are initialised in the order declared: the cipher needs the secret, and the key hash
    // needs the cipher. Reordering them would use one before it exists.
    DeviceSecret secret = NewSecret();
    StoreCipher cipher { secret };
    StoreCipher::KeyHash key = cipher.HashKey("s5sad342kksd");
    const Bytes plain { 'V', 'o', 'l', 'v', 'o' };
    static constexpr uint8_t kTextTag = 5;
};

TEST_F(StoreCipherTest, KeyHashesDependOnTheSecret)
{
    StoreCipher other(NewSecret());
    EXPECT_EQ(cipher.HashKey("s5sad342kksd"), key);
    EXPECT_NE(cipher.HashKey("s5sad342kksc"), key);
    EXPECT_NE(other.HashKey("s5sad342kksd"), key);
}

TEST_F(StoreCipherTest, EqualValuesSealDifferently)
{
    Bytes a = cipher.Seal(key, kTextTag, plain);
    Bytes b = cipher.Seal(key, kTextTag, plain);
    // Equal input gives different bytes, so sealed values cannot be compared to find out whether
    // two values are the same.
    EXPECT_NE(a, b);
    EXPECT_EQ(cipher.Unseal(key, kTextTag, a), plain);
    EXPECT_EQ(cipher.Unseal(key, kTextTag, b), plain);
    EXPECT_EQ(cipher.Unseal(key, kTextTag, cipher.Seal(key, kTextTag, {})), Bytes {});
}

TEST_F(StoreCipherTest, EveryAlteredByteIsRefused)
{
    const Bytes sealed = cipher.Seal(key, kTextTag, plain);
    // Flipping one bit at every position shows that no byte of the sealed form goes unchecked.
    for (size_t i = 0; i < sealed.size(); ++i) {
        Bytes altered = sealed;
        altered[i] ^= 0x01;
        EXPECT_FALSE(cipher.Unseal(key, kTextTag, altered)) << "byte " << i;
    }
}

struct Misuse {
    const char* name;
    std::function<std::optional<Bytes>(const Bytes& sealed)> open;
};

TEST_F(StoreCipherTest, OpensOnlyUnderItsKeyTypeAndSecret)
{
    const Bytes sealed = cipher.Seal(key, kTextTag, plain);
    // The stranger is given the first cipher's key hash, so the secret is all that differs in that
    // case.
    StoreCipher stranger(NewSecret());
    const Misuse cases[] = {
        // name, how the sealed bytes are opened
        { "other key", [&](const Bytes& s) { return cipher.Unseal(cipher.HashKey("rp1lsadl"), kTextTag, s); } },
        { "other type", [&](const Bytes& s) { return cipher.Unseal(key, kTextTag + 1, s); } },
        { "other secret", [&](const Bytes& s) { return stranger.Unseal(key, kTextTag, s); } },
        { "cut short", [&](const Bytes& s) { return cipher.Unseal(key, kTextTag, Bytes(s.begin(), s.end() - 1)); } },
        { "empty", [&](const Bytes&) { return cipher.Unseal(key, kTextTag, Bytes {}); } },
    };
    for (const Misuse& c : cases)
        EXPECT_FALSE(c.open(sealed)) << c.name;
}

} // namespace
} // namespace engine
