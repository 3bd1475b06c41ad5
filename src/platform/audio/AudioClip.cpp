/*
 * Stores clip samples behind shared handles and uploads them to the mixer when a buffer is first
 * asked for. Each Data enters itself in its context's list when built and leaves it when
 * destroyed; ReleaseBuffers and FindLive walk that list. The list holds plain pointers and keeps
 * no clip alive. The buffer fields are a cache that belongs to the open device, so they must be
 * reset before that device closes, while the samples stay and can be uploaded again.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <AL/al.h>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

struct AudioClip::Data : std::enable_shared_from_this<AudioClip::Data> {
    std::string name;
    int channels = 1;
    int frequency = 0;
    std::vector<int16_t> pcm;
    mutable ALuint buffer = 0;
    mutable bool bufferRefused = false;

    std::weak_ptr<std::vector<Data*>> owner;

    Data()
    {
        std::shared_ptr<std::vector<Data*>> live = Live();
        live->push_back(this);
        owner = live;
    }
    ~Data()
    {
        // The lock fails when the context and its list went first; there is then nothing to leave.
        if (std::shared_ptr<std::vector<Data*>> live = owner.lock())
            live->erase(std::remove(live->begin(), live->end(), this), live->end());
        // No source holds the buffer any more: each voice keeps its clip alive while it plays.
        if (buffer && AudioDevice::Current()) alDeleteBuffers(1, &buffer);
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
};

struct AudioClip::LiveClips {
    std::shared_ptr<std::vector<Data*>> list = std::make_shared<std::vector<Data*>>();
};

std::shared_ptr<std::vector<AudioClip::Data*>> AudioClip::Live() { return Context::Current().Get<LiveClips>().list; }

AudioClip AudioClip::FromSamples(std::string name, std::span<const float> samples, int channels, int frequency)
{
    assert((channels == 1 || channels == 2) && "AudioClip::FromSamples: channels must be 1 or 2");
    assert(frequency > 0 && "AudioClip::FromSamples: frequency must be a positive sample rate");
    assert(samples.size() % size_t(std::max(channels, 1)) == 0
        && "AudioClip::FromSamples: stereo samples come in left, right pairs");
    // The asserts vanish in a release build, where a bad format gives an empty clip instead.
    if ((channels != 1 && channels != 2) || frequency <= 0) return {};

    AudioClip clip;
    clip.data = std::make_shared<Data>();
    clip.data->name = std::move(name);
    clip.data->channels = channels;
    clip.data->frequency = frequency;
    // Drops a trailing half frame, so 5 stereo values become 4 and left and right stay paired.
    size_t count = samples.size() - samples.size() % size_t(channels);
    clip.data->pcm.resize(count);
    for (size_t i = 0; i < count; ++i) {
        float sample = samples[i];
        // A NaN would pass through the clamp, and rounding it to an integer has no defined result.
        if (std::isnan(sample)) sample = 0.0f;
        // The scale is the same on both sides: 1 becomes 32767, -1 becomes -32767 and 0.5 becomes
        // 16384.
        clip.data->pcm[i] = int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    }
    return clip;
}

const std::string& AudioClip::name() const
{
    static const std::string none;
    return data ? data->name : none;
}

int AudioClip::channels() const { return data ? data->channels : 0; }

int AudioClip::frequency() const { return data ? data->frequency : 0; }

// Counts frames, not values: 88200 stereo values are 44100 frames, which length() gives as 1
// second at 44100 Hz.
int64_t AudioClip::samples() const { return data ? int64_t(data->pcm.size()) / data->channels : 0; }

float AudioClip::length() const { return data ? float(double(samples()) / data->frequency) : 0.0f; }

std::span<const int16_t> AudioClip::pcm() const
{
    if (!data) return {};
    return data->pcm;
}

unsigned AudioClip::BufferId() const
{
    if (!data || !AudioDevice::Current()) return 0;
    // After a refusal the buffer is still 0, so this returns 0 without trying, or logging, again.
    if (data->buffer || data->bufferRefused) return data->buffer;
    // Clears an error left by earlier calls, which the checks below would otherwise take for their
    // own.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR) {
        alBufferData(buffer, data->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data->pcm.data(),
            ALsizei(data->pcm.size() * sizeof(int16_t)), data->frequency);
        if (alGetError() == AL_NO_ERROR) {
            data->buffer = buffer;
            return buffer;
        }
        alDeleteBuffers(1, &buffer);
    }
    data->bufferRefused = true;
    Log::Warn("audio: clip '{}' was refused by the mixer; it plays silently", data->name);
    return 0;
}

void AudioClip::ReleaseBuffers()
{
    for (Data* clip : *Live()) {
        if (clip->buffer && AudioDevice::Current()) alDeleteBuffers(1, &clip->buffer);
        clip->buffer = 0;
        // Forgets the refusal too, so the next device gets its own try at the clip.
        clip->bufferRefused = false;
    }
}

AudioClip AudioClip::FindLive(std::string_view name)
{
    for (Data* clip : *Live())
        if (clip->name == name) {
            AudioClip found;
            // Locking fails for a Data whose last handle is already gone; the search then goes on
            // to the next clip of that name.
            found.data = clip->weak_from_this().lock();
            if (found) return found;
        }
    return {};
}

void AudioClip::ToJson(nlohmann::json& out) const
{
    if (data)
        out = data->name;
    else
        out = nullptr;
}

bool AudioClip::FromJson(const nlohmann::json& in)
{
    if (in.is_null()) {
        data.reset();
        return true;
    }
    if (!in.is_string()) return false;
    AudioClip found = AudioClips::Get(in.get<std::string>());
    if (!found) return false;
    data = std::move(found.data);
    return true;
}

} // namespace engine
