#include "platform/dsound/dsound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform::dsound {
namespace {

// A segment is the unit handed to OpenAL; looping buffers keep about 0.75 s queued so a
// ring rewritten behind its cursor is read well after the writer has been there.
constexpr DWORD kSegmentFrames = 8192;
constexpr DWORD kLookaheadFrames = 4 * kSegmentFrames;

struct segment_t {
    ALuint name;
    DWORD start;  // byte offset in the buffer where the segment begins
    DWORD length; // bytes of buffer data it holds (may wrap past the end for loops)
};

std::recursive_mutex g_mutex; // guards every device and buffer field below
bool g_loopback_wanted = false;
DWORD g_loopback_rate = 44100;
device_state* g_device = nullptr;
std::atomic<DWORD> g_underruns{0};

} // namespace

struct device_state {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool direct_channels = false;
    int refs = 0;
    std::set<buffer_state*> buffers;
    std::thread feeder;
    std::atomic<bool> stop{false};
};

struct buffer_state {
    device_state* device = nullptr;
    ULONG refs = 1;
    bool primary = false;
    DWORD flags = 0;
    WAVEFORMATEX format{};
    std::vector<BYTE> bytes;
    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    ALuint source = 0;
    bool playing = false;
    bool looping = false;
    DWORD position = 0; // where the next Play starts
    DWORD next = 0;     // start of the next segment to queue
    // Oldest first. A vector rather than a deque: a deque takes and frees a block as its
    // segments come and go, which a playing stream does all the time; this keeps its storage.
    std::vector<segment_t> queued;
    std::vector<std::int16_t> mixed; // the segment being queued, kept between segments
};

namespace {

void remove_queue(buffer_state& b)
{
    if (b.source == 0) return;
    alSourceStop(b.source);
    alSourcei(b.source, AL_BUFFER, 0);
    for (auto& s : b.queued)
        alDeleteBuffers(1, &s.name);
    b.queued.clear();
}

float sample_at(const buffer_state& b, const BYTE* frame, int channel)
{
    if (b.format.wBitsPerSample == 8) return (float(frame[channel]) - 128.0f) * 256.0f;
    std::int16_t v;
    std::memcpy(&v, frame + 2 * channel, 2);
    return float(v);
}

// Copies `length` bytes from `start` (wrapping) into stereo 16-bit frames with the pan applied,
// into `out`.
void stereo_frames(const buffer_state& b, DWORD start, DWORD length, std::vector<std::int16_t>& out)
{
    const DWORD align = b.format.nBlockAlign;
    const DWORD size = DWORD(b.bytes.size());
    const DWORD frames = length / align;
    float left = 1.0f, right = 1.0f;
    if (b.pan < 0) right = b.pan <= DSBPAN_LEFT ? 0.0f : float(std::pow(10.0, b.pan / 2000.0));
    if (b.pan > 0) left = b.pan >= DSBPAN_RIGHT ? 0.0f : float(std::pow(10.0, -b.pan / 2000.0));
    out.resize(std::size_t(frames) * 2);
    const bool stereo = b.format.nChannels >= 2;
    DWORD at = start % size;
    for (DWORD i = 0; i < frames; ++i) {
        const BYTE* frame = b.bytes.data() + at;
        const float l = sample_at(b, frame, 0);
        const float r = stereo ? sample_at(b, frame, 1) : l;
        out[2 * i] = std::int16_t(std::lrint(l * left));
        out[2 * i + 1] = std::int16_t(std::lrint(r * right));
        at += align;
        if (at + align > size) at = 0;
    }
}

bool queue_segment(buffer_state& b, DWORD length)
{
    ALuint name = 0;
    alGetError();
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return false;
    stereo_frames(b, b.next, length, b.mixed);
    alBufferData(name, AL_FORMAT_STEREO16, b.mixed.data(), ALsizei(b.mixed.size() * sizeof(std::int16_t)),
                 ALsizei(b.format.nSamplesPerSec));
    alSourceQueueBuffers(b.source, 1, &name);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return false;
    }
    b.queued.push_back({name, b.next, length});
    const DWORD size = DWORD(b.bytes.size());
    b.next = DWORD((std::uint64_t(b.next) + length) % size);
    return true;
}

DWORD queued_bytes(const buffer_state& b)
{
    DWORD total = 0;
    for (auto& s : b.queued)
        total += s.length;
    return total;
}

// Tops up the queue: loops keep the look-ahead, one-shot buffers queue everything at start.
void fill(buffer_state& b)
{
    const DWORD align = b.format.nBlockAlign;
    const DWORD size = DWORD(b.bytes.size());
    if (b.looping) {
        while (queued_bytes(b) < kLookaheadFrames * align)
            if (!queue_segment(b, kSegmentFrames * align)) break;
        return;
    }
    do {
        const DWORD length = std::min(size - b.next, kSegmentFrames * align);
        if (length < align || !queue_segment(b, length)) break;
    } while (b.next != 0);
}

void feed(buffer_state& b)
{
    if (!b.playing || b.source == 0) return;
    ALint processed = 0;
    alGetSourcei(b.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !b.queued.empty()) {
        ALuint name = b.queued.front().name;
        alSourceUnqueueBuffers(b.source, 1, &name);
        alDeleteBuffers(1, &name);
        b.queued.erase(b.queued.begin());
    }
    ALint state = AL_STOPPED;
    alGetSourcei(b.source, AL_SOURCE_STATE, &state);
    if (b.looping) {
        fill(b);
        if (state != AL_PLAYING) {
            ++g_underruns; // ran dry: carry on from the queue
            alSourcePlay(b.source);
        }
    } else if (state != AL_PLAYING && b.queued.empty()) {
        b.playing = false;
        b.position = 0;
        remove_queue(b);
        // An ended buffer may wait long for its next play (or its release): its voice goes back
        // to the device's limited pool now, and Play takes one again.
        alDeleteSources(1, &b.source);
        b.source = 0;
    }
}

DWORD play_cursor(buffer_state& b)
{
    if (!b.playing) return b.position;
    feed(b);
    if (!b.playing || b.queued.empty()) return b.position;
    ALint frames = 0;
    alGetSourcei(b.source, AL_SAMPLE_OFFSET, &frames);
    std::uint64_t offset = std::uint64_t(frames) * b.format.nBlockAlign;
    for (auto& s : b.queued) {
        if (offset < s.length) return DWORD((s.start + offset) % b.bytes.size());
        offset -= s.length;
    }
    return b.next;
}

void apply_gain(buffer_state& b)
{
    if (b.source == 0) return;
    const float gain = b.volume <= DSBVOLUME_MIN ? 0.0f : float(std::pow(10.0, b.volume / 2000.0));
    alSourcef(b.source, AL_GAIN, gain);
    float pitch = 1.0f;
    if (b.frequency != 0 && b.format.nSamplesPerSec != 0) pitch = float(b.frequency) / b.format.nSamplesPerSec;
    alSourcef(b.source, AL_PITCH, pitch);
}

void feeder_loop(device_state* d)
{
    while (!d->stop.load()) {
        {
            // Never waits for the lock: the device is closed with it held.
            std::unique_lock lock(g_mutex, std::try_to_lock);
            if (lock.owns_lock()) {
                alcMakeContextCurrent(d->context);
                for (auto* b : d->buffers)
                    if (b->looping) feed(*b);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool alsa_has_playback_device()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

// OpenAL Soft reports every backend it tries on stderr, and the ALSA library prints a
// screenful when the machine has no sound card. Before OpenAL first looks for devices, its own
// log is turned off, and without an ALSA playback device only the backends that can play
// without one are tried: the sound servers and OSS (PortAudio and SDL would reach ALSA again).
// The user's ALSOFT_LOGLEVEL and ALSOFT_DRIVERS decide instead when set. Without any device the
// caller's one failure line is all that shows.
void quiet_device_probing()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        if (!alsa_has_playback_device()) setenv("ALSOFT_DRIVERS", "jack,pulse,oss", 0);
    });
}

std::vector<std::string> output_device_names()
{
    quiet_device_probing();
    std::vector<std::string> names;
    if (g_loopback_wanted) {
        names.emplace_back("Loopback");
        return names;
    }
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    if (list == nullptr) list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    for (const ALCchar* p = list; p != nullptr && *p != '\0'; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

GUID guid_for(std::size_t index)
{
    // Our own fixed pattern; only the index matters.
    GUID g{0x48564453u, 0x4F55, 0x4E44, {0x80, 0, 0, 0, 0, 0, 0, 0}};
    g.Data4[7] = BYTE(index + 1);
    return g;
}

device_state* open_device(const std::string& name)
{
    quiet_device_probing();
    auto* d = new device_state;
    if (g_loopback_wanted) {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (open != nullptr) d->device = open(nullptr);
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                ALCint(g_loopback_rate),
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT,
                                ALC_FALSE,
                                0};
        if (d->device != nullptr) d->context = alcCreateContext(d->device, attrs);
        d->loopback = true;
    } else {
        d->device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
        if (d->device != nullptr) d->context = alcCreateContext(d->device, nullptr);
    }
    if (d->context == nullptr) {
        if (d->device != nullptr) alcCloseDevice(d->device);
        delete d;
        return nullptr;
    }
    alcMakeContextCurrent(d->context);
    alDistanceModel(AL_NONE);
    d->direct_channels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    if (!d->loopback) d->feeder = std::thread(feeder_loop, d);
    return d;
}

void close_device(device_state* d)
{
    d->stop = true;
    if (d->feeder.joinable()) d->feeder.join();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d->context);
    alcCloseDevice(d->device);
    if (g_device == d) g_device = nullptr;
    delete d;
}

void release_device(device_state* d)
{
    if (--d->refs == 0) close_device(d);
}

HRESULT create(const GUID* guid, IDirectSound8** out)
{
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    std::lock_guard lock(g_mutex);
    std::string name;
    if (guid != nullptr) {
        const auto names = output_device_names();
        bool found = false;
        for (std::size_t i = 0; i < names.size() && !found; ++i) {
            const GUID g = guid_for(i);
            if (std::memcmp(&g, guid, sizeof g) == 0) {
                name = names[i];
                found = true;
            }
        }
        if (!found) return DSERR_NODRIVER;
    }
    if (g_device == nullptr) g_device = open_device(g_loopback_wanted ? std::string() : name);
    if (g_device == nullptr) return DSERR_NODRIVER;
    ++g_device->refs;
    *out = new IDirectSound8(g_device);
    return DS_OK;
}

bool valid_pcm(const WAVEFORMATEX* f)
{
    return f != nullptr && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
           f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 && f->nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f->nSamplesPerSec <= DSBFREQUENCY_MAX;
}

} // namespace

void use_loopback_device(bool on, DWORD rate)
{
    std::lock_guard lock(g_mutex);
    g_loopback_wanted = on;
    g_loopback_rate = rate;
}

bool render_loopback(float* out, DWORD frames)
{
    std::lock_guard lock(g_mutex);
    if (g_device == nullptr || !g_device->loopback) return false;
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render == nullptr) return false;
    alcMakeContextCurrent(g_device->context);
    // Rendered in slices so looping buffers are fed in time, as the feeder thread would.
    while (frames > 0) {
        const DWORD n = std::min<DWORD>(frames, kSegmentFrames / 2);
        for (auto* b : g_device->buffers)
            feed(*b);
        render(g_device->device, out, ALCsizei(n));
        out += 2 * n;
        frames -= n;
    }
    for (auto* b : g_device->buffers)
        feed(*b);
    return true;
}

void pump()
{
    std::lock_guard lock(g_mutex);
    if (g_device == nullptr) return;
    alcMakeContextCurrent(g_device->context);
    for (auto* b : g_device->buffers)
        feed(*b);
}

DWORD underrun_count()
{
    return g_underruns.load();
}

bool driver_version(DWORD* high, DWORD* low)
{
    *high = *low = 0;
    std::lock_guard lock(g_mutex);
    if (g_device == nullptr) return false;
    alcMakeContextCurrent(g_device->context);
    const char* text = alGetString(AL_VERSION); // "1.1 ALSOFT 1.19.1"
    const char* soft = text != nullptr ? std::strstr(text, "ALSOFT ") : nullptr;
    unsigned v[4] = {0, 0, 0, 0};
    if (soft != nullptr) std::sscanf(soft + 7, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
    *high = (v[0] << 16) | (v[1] & 0xFFFF);
    *low = (v[2] << 16) | (v[3] & 0xFFFF);
    return true;
}

} // namespace platform::dsound

using namespace platform::dsound;

// ---- IDirectSound8 ----

ULONG IDirectSound8::AddRef()
{
    std::lock_guard lock(g_mutex);
    return ++refs_;
}

ULONG IDirectSound8::Release()
{
    std::lock_guard lock(g_mutex);
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

IDirectSound8::~IDirectSound8()
{
    release_device(device_);
}

HRESULT IDirectSound8::SetCooperativeLevel(HWND, DWORD level)
{
    return level == DSSCL_NORMAL || level == DSSCL_PRIORITY || level == 3 ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT IDirectSound8::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer8** out, void* outer)
{
    if (out == nullptr || desc == nullptr || outer != nullptr || desc->dwSize < sizeof(DSBUFFERDESC) - sizeof(GUID))
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    std::lock_guard lock(g_mutex);
    auto* b = new buffer_state;
    b->device = device_;
    b->flags = desc->dwFlags;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        b->primary = true;
        b->format = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    } else {
        if (!valid_pcm(desc->lpwfxFormat)) {
            delete b;
            return DSERR_BADFORMAT;
        }
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
            desc->dwBufferBytes < desc->lpwfxFormat->nBlockAlign) {
            delete b;
            return DSERR_INVALIDPARAM;
        }
        b->format = *desc->lpwfxFormat;
        b->format.cbSize = 0;
        // Whole frames only, as DirectSound rounds the size down to the block.
        b->bytes.assign(desc->dwBufferBytes - desc->dwBufferBytes % b->format.nBlockAlign, 0);
    }
    ++device_->refs;
    device_->buffers.insert(b);
    *out = new IDirectSoundBuffer8(b);
    return DS_OK;
}

// ---- IDirectSoundBuffer8 ----

ULONG IDirectSoundBuffer8::AddRef()
{
    std::lock_guard lock(g_mutex);
    return ++state_->refs;
}

ULONG IDirectSoundBuffer8::Release()
{
    std::lock_guard lock(g_mutex);
    const ULONG left = --state_->refs;
    if (left == 0) delete this;
    return left;
}

IDirectSoundBuffer8::~IDirectSoundBuffer8()
{
    device_state* d = state_->device;
    alcMakeContextCurrent(d->context);
    remove_queue(*state_);
    if (state_->source != 0) alDeleteSources(1, &state_->source);
    d->buffers.erase(state_);
    delete state_;
    release_device(d);
}

HRESULT IDirectSoundBuffer8::GetCaps(DSBCAPS* caps)
{
    if (caps == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(g_mutex);
    caps->dwFlags = state_->flags | DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = DWORD(state_->bytes.size());
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written)
{
    std::lock_guard lock(g_mutex);
    if (format == nullptr) {
        if (written == nullptr) return DSERR_INVALIDPARAM;
        *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    const DWORD n = std::min<DWORD>(size, sizeof(WAVEFORMATEX));
    std::memcpy(format, &state_->format, n);
    if (written != nullptr) *written = n;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::SetFormat(const WAVEFORMATEX* format)
{
    std::lock_guard lock(g_mutex);
    if (!state_->primary) return DSERR_INVALIDCALL;
    if (!valid_pcm(format)) return DSERR_BADFORMAT;
    state_->format = *format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::GetStatus(DWORD* status)
{
    if (status == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(g_mutex);
    alcMakeContextCurrent(state_->device->context);
    feed(*state_);
    *status = 0;
    if (state_->playing) *status = DSBSTATUS_PLAYING | (state_->looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::GetCurrentPosition(DWORD* play, DWORD* write)
{
    std::lock_guard lock(g_mutex);
    if (state_->primary) return DSERR_INVALIDCALL;
    alcMakeContextCurrent(state_->device->context);
    const DWORD cursor = play_cursor(*state_);
    if (play != nullptr) *play = cursor;
    if (write != nullptr) *write = state_->playing ? state_->next : cursor;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::SetCurrentPosition(DWORD position)
{
    std::lock_guard lock(g_mutex);
    if (state_->primary) return DSERR_INVALIDCALL;
    if (position >= state_->bytes.size()) return DSERR_INVALIDPARAM;
    position -= position % state_->format.nBlockAlign;
    alcMakeContextCurrent(state_->device->context);
    if (!state_->playing) {
        state_->position = position;
        return DS_OK;
    }
    remove_queue(*state_);
    state_->next = position;
    fill(*state_);
    alSourcePlay(state_->source);
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2,
                                  DWORD* bytes2, DWORD flags)
{
    if (region1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(g_mutex);
    auto& b = *state_;
    if (b.primary) return DSERR_PRIOLEVELNEEDED;
    const DWORD size = DWORD(b.bytes.size());
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        alcMakeContextCurrent(b.device->context);
        play_cursor(b);
        offset = b.playing ? b.next : b.position;
    }
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    const DWORD first = std::min(bytes, size - offset);
    *region1 = b.bytes.data() + offset;
    *bytes1 = first;
    const DWORD rest = bytes - first;
    if (region2 != nullptr) *region2 = rest > 0 ? b.bytes.data() : nullptr;
    if (bytes2 != nullptr) *bytes2 = rest;
    if (rest > 0 && (region2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::Unlock(void*, DWORD, void*, DWORD)
{
    // The bytes are read when they are queued for playing; nothing to hand over here.
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::Play(DWORD, DWORD, DWORD flags)
{
    std::lock_guard lock(g_mutex);
    auto& b = *state_;
    if (b.primary) return DS_OK;
    alcMakeContextCurrent(b.device->context);
    const bool looping = (flags & DSBPLAY_LOOPING) != 0;
    if (b.playing) {
        if (looping == b.looping) return DS_OK;
        b.position = play_cursor(b);
        remove_queue(b);
        b.playing = false;
    }
    if (b.source == 0) {
        alGetError();
        alGenSources(1, &b.source);
        if (alGetError() != AL_NO_ERROR) {
            // Every voice taken: those of one-shot buffers that have ended unnoticed come back.
            for (auto* other : b.device->buffers)
                if (other->playing && !other->looping) feed(*other);
            alGetError();
            alGenSources(1, &b.source);
        }
        if (alGetError() != AL_NO_ERROR) {
            b.source = 0;
            return DSERR_ALLOCATED;
        }
        alSourcei(b.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(b.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (b.device->direct_channels) alSourcei(b.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    apply_gain(b);
    b.looping = looping;
    b.next = b.position;
    fill(b);
    if (b.queued.empty()) return DSERR_GENERIC;
    alSourcePlay(b.source);
    b.playing = true;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::Stop()
{
    std::lock_guard lock(g_mutex);
    auto& b = *state_;
    if (!b.playing) return DS_OK;
    alcMakeContextCurrent(b.device->context);
    b.position = play_cursor(b);
    remove_queue(b);
    b.playing = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::SetVolume(LONG volume)
{
    std::lock_guard lock(g_mutex);
    if (!(state_->flags & DSBCAPS_CTRLVOLUME) && !state_->primary) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    state_->volume = volume;
    alcMakeContextCurrent(state_->device->context);
    apply_gain(*state_);
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::GetVolume(LONG* volume)
{
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(g_mutex);
    *volume = state_->volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::SetPan(LONG pan)
{
    std::lock_guard lock(g_mutex);
    if (!(state_->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    // Applied to the bytes as they are queued: OpenAL cannot pan a stereo source.
    state_->pan = pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::GetPan(LONG* pan)
{
    if (pan == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(g_mutex);
    *pan = state_->pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::SetFrequency(DWORD frequency)
{
    std::lock_guard lock(g_mutex);
    if (!(state_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    state_->frequency = frequency;
    alcMakeContextCurrent(state_->device->context);
    apply_gain(*state_);
    return DS_OK;
}

HRESULT IDirectSoundBuffer8::GetFrequency(DWORD* frequency)
{
    if (frequency == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(g_mutex);
    *frequency = state_->frequency != 0 ? state_->frequency : state_->format.nSamplesPerSec;
    return DS_OK;
}

// ---- creation and enumeration ----

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer)
{
    if (outer != nullptr) return DSERR_INVALIDPARAM;
    return create(device, out);
}

HRESULT DirectSoundCreate(const GUID* device, IDirectSound8** out, void* outer)
{
    return DirectSoundCreate8(device, out, outer);
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context)
{
    if (callback == nullptr) return DSERR_INVALIDPARAM;
    std::vector<std::string> names;
    {
        std::lock_guard lock(g_mutex);
        names = output_device_names();
    }
    if (!callback(nullptr, "Primary Sound Driver", "", context)) return DS_OK;
    for (std::size_t i = 0; i < names.size(); ++i) {
        GUID g = guid_for(i);
        if (!callback(&g, names[i].c_str(), "OpenAL Soft", context)) break;
    }
    return DS_OK;
}
