#pragma once

#include <memory>
#include <string>
#include <vector>

#include <AL/alc.h>
#include <tl/expected.hpp>

namespace engine {

/// The open sound output: an OpenAL Soft device and its context. At most one is open at a time;
/// while it is, sources and clips play through it, and when it closes they carry on as
/// simulations (playing flags and times go on, nothing is heard). Main thread only.
class AudioDevice {
public:
    static constexpr int kLoopbackRate = 44100; ///< Hz

    /// The sound card's output; `name` empty for the system's default. The error text says why
    /// it could not be opened (no sound card, say).
    [[nodiscard]] static tl::expected<std::unique_ptr<AudioDevice>, std::string> OpenPlayback(
        const std::string& name = {});
    /// A device that mixes into memory on request (Render) instead of a sound card: stereo
    /// float at `sampleRate` Hz, no limiter, no HRTF. For tests and offline rendering.
    [[nodiscard]] static tl::expected<std::unique_ptr<AudioDevice>, std::string> OpenLoopback(
        int sampleRate = kLoopbackRate);

    /// Hands every playing sound back to simulation, then closes.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The open device, or null.
    static AudioDevice* Current();

    const std::string& Name() const { return name; }
    bool IsLoopback() const { return loopback; }
    /// Output sample rate in Hz.
    int SampleRate() const { return sampleRate; }

    /// Once a frame: the master volume and every source's gain, pitch, place and pause state
    /// go to the mixer, and finished sounds are noticed.
    void Update();
    /// Loopback devices only: mixes the next `frames` sample frames and returns them as
    /// interleaved left, right floats. Empty on a playback device.
    std::vector<float> Render(int frames);

private:
    AudioDevice(ALCdevice* device, ALCcontext* context, std::string name, bool loopback, int sampleRate);
    static tl::expected<std::unique_ptr<AudioDevice>, std::string> Adopt(
        ALCdevice* device, const int* attributes, bool loopback, int sampleRate);

    ALCdevice* device;
    ALCcontext* context;
    std::string name;
    bool loopback;
    int sampleRate;
};

} // namespace engine
