/*
 * Derives two subkeys from the device secret and uses one to hash key names, the other to seal
 * values. HashKey gives the same hash for the same name and secret, so it can serve for lookup;
 * that hash and a type tag then go into Seal and must be given unchanged to Unseal.
 */
#include "platform/store/StoreCipher.h"

#include <algorithm>
#include <cassert>

#include <sodium.h>

namespace engine {

namespace {

// Subkeys for the two jobs, so the hashing key never doubles as the encryption key.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "lhprefs1";
// The subkey numbers and the context shape both derived keys, so changing any of them makes
// existing rows unfindable or unopenable.
constexpr uint64_t kHashSubkey = 1;
constexpr uint64_t kValueSubkey = 2;

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

static_assert(StoreCipher::kKeyHashSize >= crypto_generichash_BYTES_MIN);
static_assert(DeviceSecret::kSize == crypto_kdf_KEYBYTES);

std::array<unsigned char, StoreCipher::kKeyHashSize + 1> AssociatedData(
    const StoreCipher::KeyHash& key, uint8_t typeTag)
{
    std::array<unsigned char, StoreCipher::kKeyHashSize + 1> data {};
    std::copy(key.begin(), key.end(), data.begin());
    data.back() = typeTag;
    return data;
}

} // namespace

StoreCipher::StoreCipher(const DeviceSecret& secret)
{
    [[maybe_unused]] int ready = sodium_init();
    assert(ready >= 0 && "libsodium failed to start");
    crypto_kdf_derive_from_key(hashKey.data(), hashKey.size(), kHashSubkey, kKdfContext, secret.Bytes().data());
    crypto_kdf_derive_from_key(valueKey.data(), valueKey.size(), kValueSubkey, kKdfContext, secret.Bytes().data());
}

StoreCipher::~StoreCipher()
{
    // A plain memset on memory about to be released may be optimised away; sodium_memzero is not.
    sodium_memzero(hashKey.data(), hashKey.size());
    sodium_memzero(valueKey.data(), valueKey.size());
}

StoreCipher::KeyHash StoreCipher::HashKey(std::string_view key) const
{
    KeyHash hash {};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
        hashKey.data(), hashKey.size());
    return hash;
}

std::vector<unsigned char> StoreCipher::Seal(
    const KeyHash& key, uint8_t typeTag, std::span<const unsigned char> plain) const
{
    auto associated = AssociatedData(key, typeTag);
    // Laid out as nonce, ciphertext, tag: a 4-byte value takes 24 + 4 + 16 = 44 bytes. The nonce
    // is not secret, and Unseal reads it back from the front.
    std::vector<unsigned char> sealed(kNonceSize + plain.size() + kTagSize);
    randombytes_buf(sealed.data(), kNonceSize);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceSize, &sealedSize, plain.data(), plain.size(),
        associated.data(), associated.size(), nullptr, sealed.data(), valueKey.data());
    sealed.resize(kNonceSize + sealedSize);
    return sealed;
}

std::optional<std::vector<unsigned char>> StoreCipher::Unseal(
    const KeyHash& key, uint8_t typeTag, std::span<const unsigned char> sealed) const
{
    // Anything shorter would wrap the unsigned subtraction below into a huge size. Exactly 40
    // bytes is valid and opens to an empty value.
    if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    auto associated = AssociatedData(key, typeTag);
    std::vector<unsigned char> plain(sealed.size() - kNonceSize - kTagSize);
    unsigned long long plainSize = 0;
    // Decryption checks the tag over ciphertext and associated data, so a wrong key hash, type tag
    // or secret fails just like altered bytes.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainSize, nullptr, sealed.data() + kNonceSize,
            sealed.size() - kNonceSize, associated.data(), associated.size(), sealed.data(), valueKey.data())
        != 0)
        return std::nullopt;
    plain.resize(plainSize);
    return plain;
}

} // namespace engine
