#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A sound held in memory as 16-bit PCM, mono or interleaved stereo. A clip is a cheap handle:
/// copies share the samples, and an empty clip plays nothing. Scene documents name clips by
/// text; see AudioClips for the names.
class AudioClip {
public:
    AudioClip() = default;

    /// A clip from samples in -1..1 (interleaved left, right when stereo); louder samples are
    /// clipped. `channels` is 1 or 2, `frequency` the sample rate in Hz, and the sample count a
    /// multiple of `channels`. Mono clips can be placed in space; stereo ones play as they are.
    static AudioClip FromSamples(std::string name, std::span<const float> samples, int channels, int frequency);

    explicit operator bool() const { return data != nullptr; }
    /// "" for an empty clip.
    const std::string& name() const;
    int channels() const;
    /// Samples per second per channel; 0 for an empty clip.
    int frequency() const;
    /// Sample frames (samples per channel).
    int64_t samples() const;
    /// Seconds at pitch 1.
    float length() const;
    /// The samples, interleaved when stereo.
    std::span<const int16_t> pcm() const;

    /// The mixer's buffer for this clip, made on first use; 0 without an open device or when
    /// the mixer refused it (one log line).
    unsigned BufferId() const;
    /// Drops every clip's mixer buffer; for the device before it closes.
    static void ReleaseBuffers();
    /// A clip made earlier under `name` and still held somewhere, or an empty clip.
    static AudioClip FindLive(std::string_view name);

    /// Scene documents: the clip's name, or null for none.
    void ToJson(nlohmann::json& out) const;
    /// Takes the clip a text names (null: none). False, leaving the clip as it was, for
    /// anything else or a name that no clip has.
    bool FromJson(const nlohmann::json& in);

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data == b.data; }

private:
    struct Data;
    struct LiveClips;
    /// The clips alive in the current context. A clip keeps a weak hold on its context's list,
    /// so one that outlives its context (held by a copy somewhere) still goes quietly.
    static std::shared_ptr<std::vector<Data*>> Live();
    std::shared_ptr<Data> data;
};

} // namespace engine
