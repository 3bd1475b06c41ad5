/*
 * Opens an OpenAL device, makes its context current and records the result as this engine
 * context's one device. OpenPlayback and OpenLoopback each get a raw device their own way and hand
 * it to Adopt, which creates the context and the object. From then on Update pushes the volume and
 * source states to the mixer once a frame, and a loopback device mixes when Render is called.
 * Closing runs the other way: sources and clips let go of their mixer objects while the context
 * still exists.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/Context.h"

namespace engine {

namespace {
// The device this context plays through.
struct OpenDevice {
    AudioDevice* device = nullptr;
};

// The loopback calls are an extension: they are looked up, not linked.
struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

const LoopbackCalls& Loopback()
{
    // Looked up once for the program. The pointers stay null without the extension, which
    // OpenLoopback checks before using any of them.
    static const LoopbackCalls calls = [] {
        LoopbackCalls found;
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return found;
        found.open
            = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        found.formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        found.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return found;
    }();
    return calls;
}
} // namespace

AudioDevice::AudioDevice(ALCdevice* device, ALCcontext* context, std::string name, bool loopback, int sampleRate)
    : device(device)
    , context(context)
    , name(std::move(name))
    , loopback(loopback)
    , sampleRate(sampleRate)
{
    // Must come before SyncAll: a clip makes its mixer buffer only while Current() returns a
    // device.
    Context::Current().Get<OpenDevice>().device = this;
    // Sources are placed relative to the listener and attenuated by AudioSource itself, so the
    // mixer only pans; the same gain then holds with and without a device.
    alDistanceModel(AL_NONE);
    // Zero turns off the mixer's own Doppler shift, leaving pitch to what the sources set.
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, AudioListener::Volume());
    AudioSource::SyncAll();
}

AudioDevice::~AudioDevice()
{
    // The order matters. OpenAL will not delete a buffer that a source still uses, so sources let
    // go first. ReleaseBuffers in turn deletes buffers only while Current() is set and needs the
    // mixer's context, so both of those go after it.
    AudioSource::DetachAll();
    AudioClip::ReleaseBuffers();
    Context::Current().Get<OpenDevice>().device = nullptr;
    // A context must not be current when it is destroyed, and the device can be closed only once
    // its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

AudioDevice* AudioDevice::Current()
{
    // A clip may be let go of after its context is gone, and asks whether to free its buffer.
    Context* context = Context::CurrentOrNull();
    OpenDevice* open = context ? context->Find<OpenDevice>() : nullptr;
    return open ? open->device : nullptr;
}

// Takes over `device` whatever happens: on failure it is closed here, and on success the returned
// object closes it. Callers must not touch it after a failed call.
tl::expected<std::unique_ptr<AudioDevice>, std::string> AudioDevice::Adopt(
    ALCdevice* device, const int* attributes, bool loopback, int sampleRate)
{
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        // Read before the clean-up, since the calls below could replace the error and the device
        // is gone after closing.
        ALCenum error = alcGetError(device);
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return tl::unexpected(fmt::format("the mixer refused a context (ALC error 0x{:x})", error));
    }
    const char* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<AudioDevice>(
        new AudioDevice(device, context, deviceName ? deviceName : "", loopback, sampleRate));
}

tl::expected<std::unique_ptr<AudioDevice>, std::string> AudioDevice::OpenPlayback(const std::string& name)
{
    if (Current()) return tl::unexpected(std::string("another audio device is already open"));
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device)
        return tl::unexpected(name.empty() ? std::string("no default output device could be opened")
                                           : fmt::format("output device '{}' could not be opened", name));
    // No rate was asked for, so the device is asked which one it chose.
    int frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    return Adopt(device, nullptr, false, frequency);
}

tl::expected<std::unique_ptr<AudioDevice>, std::string> AudioDevice::OpenLoopback(int sampleRate)
{
    if (Current()) return tl::unexpected(std::string("another audio device is already open"));
    const LoopbackCalls& calls = Loopback();
    if (!calls.open || !calls.formatSupported || !calls.render)
        return tl::unexpected(std::string("this OpenAL has no loopback device (ALC_SOFT_loopback)"));
    ALCdevice* device = calls.open(nullptr);
    if (!device) return tl::unexpected(std::string("the loopback device could not be opened"));
    // Checked before a context exists, so an unsupported rate gets its own message and the device
    // is closed here rather than in Adopt.
    if (!calls.formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return tl::unexpected(fmt::format("the loopback device cannot mix stereo float at {} Hz", sampleRate));
    }
    // Pairs of key and value, ended by a 0. HRTF and the limiter are switched off because either
    // would alter the mix that Render returns.
    const int attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT,
        ALC_STEREO_SOFT, //
        ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT, //
        ALC_FREQUENCY,
        sampleRate, //
        ALC_HRTF_SOFT,
        ALC_FALSE, //
        ALC_OUTPUT_LIMITER_SOFT,
        ALC_FALSE, //
        0,
    };
    return Adopt(device, attributes, true, sampleRate);
}

void AudioDevice::Update()
{
    alListenerf(AL_GAIN, AudioListener::Volume());
    AudioSource::SyncAll();
}

std::vector<float> AudioDevice::Render(int frames)
{
    if (!loopback || frames <= 0) return {};
    // Two floats per frame: 512 frames need room for 1024 values. The mixer writes straight into
    // this storage, so its size must match the stereo float format set in OpenLoopback.
    std::vector<float> mixed(size_t(frames) * 2);
    Loopback().render(device, mixed.data(), frames);
    return mixed;
}

} // namespace engine
