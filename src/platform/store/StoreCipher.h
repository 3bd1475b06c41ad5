#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/store/DeviceSecret.h"

namespace engine {

/// Keys and values of the obscured store at rest. A key becomes its keyed BLAKE2b hash; a value
/// becomes nonce + XChaCha20-Poly1305 ciphertext whose associated data is the key hash and the
/// type tag, so it opens only under the key and type it was sealed for.
class StoreCipher {
public:
    static constexpr size_t kKeyHashSize = 32;
    using KeyHash = std::array<unsigned char, kKeyHashSize>;

    explicit StoreCipher(const DeviceSecret& secret);
    ~StoreCipher();
    StoreCipher(const StoreCipher&) = delete;
    StoreCipher& operator=(const StoreCipher&) = delete;

    KeyHash HashKey(std::string_view key) const;
    /// Seals with a fresh random nonce, so equal values never look alike on disk.
    std::vector<unsigned char> Seal(const KeyHash& key, uint8_t typeTag, std::span<const unsigned char> plain) const;
    /// Nothing when the sealed bytes were altered or belong to another key or type.
    std::optional<std::vector<unsigned char>> Unseal(
        const KeyHash& key, uint8_t typeTag, std::span<const unsigned char> sealed) const;

private:
    std::array<unsigned char, 32> hashKey {};
    std::array<unsigned char, 32> valueKey {};
};

} // namespace engine
