#include "sound/wave.h"

#include "base/file.h"
#include "base/log.h"
#include "base/seams.h"
#include "platform/mp3/mp3.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace halvex::sound {
namespace {

constexpr DWORD kWaveHeader = 44;
constexpr const char* kTag = "dslib";

WORD u16(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}
DWORD u32(const BYTE* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

// Hands `count` bytes out: into the caller's block (padded with zeros to `size`), or into a
// new zeroed block of at least `size` and `room` bytes stored in *data.
bool deliver(void** data, DWORD size, const BYTE* bytes, DWORD count, DWORD room = 0)
{
    if (*data == nullptr) {
        *data = LocalAlloc(LPTR, std::max<DWORD>(std::max(size, room), 1));
        if (*data == nullptr) return false;
    } else if (count < size) {
        std::memset(static_cast<BYTE*>(*data) + count, 0, size - count);
    }
    if (count > 0) std::memcpy(*data, bytes, std::min(count, size));
    return true;
}

DWORD read_wave(const BYTE* file, DWORD length, WAVEFORMATEX* format, void** data, DWORD limit, const char* name)
{
    if (length < kWaveHeader) {
        log_printf("%s: error: the file is shorter than a wave header. \"%s\"", kTag, name);
        return 0;
    }
    // Only PCM samples sit at offset 44 in the size the header gives: anything else (ADPCM
    // and the like) would be taken for PCM of a strange depth.
    const WORD tag = u16(file + 20);
    if (tag != WAVE_FORMAT_PCM) {
        log_printf("%s: error: the wave format tag %u is not PCM. \"%s\"", kTag, unsigned(tag), name);
        return 0;
    }
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = u16(file + 22);
    format->nSamplesPerSec = u32(file + 24);
    format->nBlockAlign = u16(file + 32);
    format->wBitsPerSample = u16(file + 34);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    format->cbSize = 0;
    const DWORD claimed = u32(file + 40);
    const DWORD present = length - kWaveHeader;
    if (data == nullptr) return limit != 0 ? limit : claimed;
    // Never trust the header's size past the bytes that are really there.
    const DWORD available = std::min(claimed, present);
    const DWORD size = limit != 0 ? limit : available;
    if (!deliver(data, size, file + kWaveHeader, std::min(available, size))) return 0;
    return size;
}

DWORD read_mp3(const BYTE* file, DWORD length, WAVEFORMATEX* format, void** data, DWORD limit, const char* name)
{
    if (length < 4) return 0;
    DWORD end = length;
    if (length >= 128 && std::memcmp(file + length - 128, "TAG", 3) == 0) end = length - 128;
    auto decoded = platform::mp3::decode(file, end, limit);
    if (!decoded.ok) {
        log_printf("%s:ACM Error(%s): %s", kTag, name, acm_error_text(1));
        return 0;
    }
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = WORD(decoded.channels);
    format->nSamplesPerSec = DWORD(decoded.rate);
    format->wBitsPerSample = 16;
    format->nBlockAlign = WORD(2 * decoded.channels);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    format->cbSize = 0;
    DWORD size = DWORD(decoded.pcm.size());
    if (limit != 0) size = std::min(size, limit);
    // A new block holds the whole limit: the buffer is made that large.
    if (data != nullptr && !deliver(data, size, decoded.pcm.data(), size, limit)) return 0;
    return size;
}

struct memory_reader {
    const BYTE* data;
    std::size_t size;
    std::size_t position;
};

size_t ogg_read(void* ptr, size_t element, size_t count, void* source)
{
    auto* r = static_cast<memory_reader*>(source);
    if (r == nullptr || element == 0) return 0;
    const std::size_t whole = std::min(count, (r->size - r->position) / element);
    std::memcpy(ptr, r->data + r->position, whole * element);
    r->position += whole * element;
    return whole;
}

int ogg_seek(void* source, ogg_int64_t offset, int origin)
{
    auto* r = static_cast<memory_reader*>(source);
    if (r == nullptr) return -1;
    ogg_int64_t base = 0;
    if (origin == SEEK_CUR)
        base = ogg_int64_t(r->position);
    else if (origin == SEEK_END)
        base = ogg_int64_t(r->size);
    const ogg_int64_t to = base + offset;
    if (to < 0) return -1;
    r->position = std::size_t(std::min<ogg_int64_t>(to, ogg_int64_t(r->size)));
    return 0;
}

int ogg_close(void*)
{
    return 0;
}

long ogg_tell(void* source)
{
    auto* r = static_cast<memory_reader*>(source);
    return r == nullptr ? -1 : long(r->position);
}

const char* vorbis_error_text(int code)
{
    switch (code) {
    case OV_EVERSION: return "Vorbis version mismatch.";
    case OV_EBADHEADER: return "Invalid Vorbis bitstream header.";
    case OV_ENOTVORBIS: return "Bitstream does not contain any Vorbis data.";
    case OV_EFAULT: return "Internal logic fault; indicates a bug or heap/stack corruption.";
    case OV_EREAD: return "A read from media returned an error.";
    default: return "unknown error.";
    }
}

DWORD read_ogg(const BYTE* file, DWORD length, WAVEFORMATEX* format, void** data, DWORD limit, const char* name)
{
    memory_reader reader{file, length, 0};
    OggVorbis_File vf;
    const ov_callbacks callbacks{ogg_read, ogg_seek, ogg_close, ogg_tell};
    const int opened = ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks);
    if (opened < 0) {
        log_printf("%s:Ogg/Vorbis Error(%s): %s", kTag, name, vorbis_error_text(opened));
        return 0;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->channels <= 0) {
        ov_clear(&vf);
        return 0;
    }
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = WORD(info->channels);
    format->nSamplesPerSec = DWORD(info->rate);
    format->wBitsPerSample = 16;
    format->nBlockAlign = WORD(info->channels * 2);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    format->cbSize = 0;
    DWORD size = limit;
    if (size == 0) {
        const ogg_int64_t total = ov_pcm_total(&vf, -1);
        const std::uint64_t bytes = total > 0 ? std::uint64_t(total) * format->nBlockAlign : 0;
        size = DWORD(std::min<std::uint64_t>(bytes, 0x7FFFFFFF));
    }
    if (data == nullptr) {
        ov_clear(&vf);
        return size;
    }
    if (*data == nullptr) {
        *data = LocalAlloc(LPTR, std::max<DWORD>(size, 1));
        if (*data == nullptr) {
            ov_clear(&vf);
            return 0;
        }
    }
    // Decoding stops when the block is full, whatever the stream would still give.
    auto* out = static_cast<char*>(*data);
    DWORD done = 0;
    int section = 0;
    while (done < size) {
        const long got = ov_read(&vf, out + done, int(std::min<DWORD>(size - done, 0x10000)), 0, 2, 1, &section);
        if (got <= 0) break;
        done += DWORD(got);
    }
    ov_clear(&vf);
    return done;
}

} // namespace

const char* acm_error_text(unsigned code)
{
    static const char* const low[] = {"",
                                      "unspecified error.",
                                      "device ID out of range.",
                                      "driver failed enable.",
                                      "device already allocated.",
                                      "device handle is invalid.",
                                      "no device driver present.",
                                      "memory allocation error.",
                                      "function isn't supported.",
                                      "error value out of range.",
                                      "invalid flag passed.",
                                      "invalid parameter passed.",
                                      "handle being used.",
                                      "specified alias not found.",
                                      "bad registry database.",
                                      "registry key not found.",
                                      "registry read error.",
                                      "registry write error.",
                                      "registry delete error.",
                                      "registry value not found.",
                                      "driver does not call DriverCallback.",
                                      "more data to be returned."};
    if (code >= 1 && code <= 21) return low[code];
    switch (code) {
    case 512: return "The requested operation cannot be performed.";
    case 513: return "busy.";
    case 514: return "The stream header specified in pash is currently not prepared.";
    case 515:
        return "The user chose the Cancel button or the Close command on the System menu to close the dialog box.";
    default: return "unknown error.";
    }
}

void scale_samples(void* data, DWORD bytes, WORD bits, float gain)
{
    if (bits == 16) {
        auto* p = static_cast<BYTE*>(data);
        for (DWORD i = 0; i + 1 < bytes; i += 2) {
            std::int16_t s;
            std::memcpy(&s, p + i, 2);
            const float v = std::trunc(float(s) * gain);
            s = std::int16_t(std::clamp(v, -32768.0f, 32767.0f));
            std::memcpy(p + i, &s, 2);
        }
    } else if (bits == 8) {
        auto* p = static_cast<BYTE*>(data);
        for (DWORD i = 0; i < bytes; ++i) {
            const float v = 128.0f + std::trunc((float(p[i]) - 128.0f) * gain);
            p[i] = BYTE(std::clamp(v, 0.0f, 255.0f));
        }
    }
}

} // namespace halvex::sound

DWORD halvex::sound::decode_sound_image(const void* image, DWORD length, const char* name, WAVEFORMATEX* format,
                                        void** data, DWORD limit, float gain)
{
    const auto* bytes = static_cast<const BYTE*>(image);
    if (bytes == nullptr) return 0;
    DWORD start = 0;
    if (length >= 10 && std::memcmp(bytes, "ID3", 3) == 0) {
        const DWORD tag = 10 + ((DWORD(bytes[6] & 0x7F) << 21) | (DWORD(bytes[7] & 0x7F) << 14) |
                                (DWORD(bytes[8] & 0x7F) << 7) | DWORD(bytes[9] & 0x7F));
        if (tag <= length) start = tag; // a tag longer than the file: read it as a wave
    }
    const BYTE* body = bytes + start;
    const DWORD rest = length - start;
    WAVEFORMATEX local{};
    WAVEFORMATEX* fmt = format != nullptr ? format : &local;
    DWORD size = 0;
    if (rest >= 2 && body[0] == 0xFF && (body[1] & 0xE0) == 0xE0)
        size = read_mp3(body, rest, fmt, data, limit, name);
    else if (rest >= 3 && std::memcmp(body, "Ogg", 3) == 0)
        size = read_ogg(body, rest, fmt, data, limit, name);
    else
        size = read_wave(body, rest, fmt, data, limit, name);
    if (size != 0 && data != nullptr && *data != nullptr && gain != 1.0f && fmt->wFormatTag == WAVE_FORMAT_PCM)
        scale_samples(*data, size, fmt->wBitsPerSample, gain);
    return size;
}

DWORD DirectSound::LoadWaveData(const char* name, WAVEFORMATEX* format, void** data, DWORD limit, float gain)
{
    if (name == nullptr) return 0;
    // A size query reads only the header; a limited load only what the limit needs.
    const DWORD read_limit = (limit != 0 || data == nullptr) ? limit + halvex::sound::kWaveHeader : 0;
    const halvex::file_buffer_t file = halvex::load_file(name, read_limit);
    if (!file) return 0;
    return halvex::sound::decode_sound_image(file.get(), file.size(), name, format, data, limit, gain);
}

HRESULT DirectSound::CreateWaveBuffer(const char* name, DSSound** out, DWORD flags, DWORD limit, float gain)
{
    char path[MAX_PATH];
    if (name == nullptr || std::strlen(name) >= sizeof path) {
        // The name does not fit the path buffer: refuse it rather than cut it.
        log_printf("%s: %s \"%s\"", "DirectSound::CreateWaveBuffer", hresult_text(E_FAIL), name != nullptr ? name : "");
        return E_FAIL;
    }
    std::strcpy(path, name);
    WAVEFORMATEX format{};
    void* data = nullptr;
    const DWORD size = LoadWaveData(path, &format, &data, limit, gain);
    HRESULT hr = size == 0 ? E_FAIL : CreateBuffer(out, flags, format, data, std::max(size, limit));
    if (data != nullptr) LocalFree(data);
    if (FAILED(hr)) log_printf("%s: %s \"%s\"", "DirectSound::CreateWaveBuffer", hresult_text(hr), path);
    return hr;
}

namespace {

// Sounds played by DS_PlayWave, decoded once: every play makes a fresh buffer of the kept
// samples, so a sound may overlap itself. A name that did not load is kept as such, so that it
// is read and logged once.
struct decoded_wave_t {
    float gain = 1.0f;
    bool loaded = false;
    WAVEFORMATEX format{};
    std::vector<BYTE> samples;
};

// Past this many names the cache starts afresh rather than hold every sound of a long run.
constexpr std::size_t wave_cache_limit = 128;

struct wave_cache_t {
    std::mutex lock;
    std::map<std::string, std::vector<decoded_wave_t>, std::less<>> names;
};

wave_cache_t& wave_cache()
{
    static wave_cache_t cache;
    return cache;
}

// The name's samples at the gain, decoded on first use; the caller holds the cache's lock.
const decoded_wave_t& decoded_wave(wave_cache_t& cache, const char* name, float gain)
{
    auto it = cache.names.find(std::string_view(name));
    if (it == cache.names.end()) {
        if (cache.names.size() >= wave_cache_limit) cache.names.clear();
        it = cache.names.emplace(name, std::vector<decoded_wave_t>{}).first;
    }
    for (const decoded_wave_t& d : it->second)
        if (d.gain == gain) return d;
    decoded_wave_t d;
    d.gain = gain;
    void* data = nullptr;
    const DWORD size = DirectSound::LoadWaveData(name, &d.format, &data, 0, gain);
    if (data != nullptr) {
        d.samples.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
        LocalFree(data);
    }
    d.loaded = size != 0;
    if (!d.loaded) log_printf("%s: %s \"%s\"", "DirectSound::CreateWaveBuffer", hresult_text(E_FAIL), name);
    it->second.push_back(std::move(d));
    return it->second.back();
}

HRESULT create_cached_buffer(const char* name, DSSound** out, DWORD flags, float gain)
{
    // Names that do not fit a path are refused (and logged) as CreateWaveBuffer refuses them.
    if (name == nullptr || std::strlen(name) >= MAX_PATH)
        return DirectSound::CreateWaveBuffer(name, out, flags, 0, gain);
    wave_cache_t& cache = wave_cache();
    std::lock_guard lock(cache.lock);
    const decoded_wave_t& d = decoded_wave(cache, name, gain);
    if (!d.loaded) return E_FAIL;
    const HRESULT hr =
        DirectSound::CreateOneShotBuffer(out, flags, d.format, d.samples.data(), DWORD(d.samples.size()));
    if (FAILED(hr)) log_printf("%s: %s \"%s\"", "DirectSound::CreateWaveBuffer", hresult_text(hr), name);
    return hr;
}

class device_player_t final : public halvex::sound::wave_player_t {
public:
    HRESULT play(const char* name, int volume, DWORD flags, float gain) override
    {
        if (direct_sound == nullptr) return E_FAIL;
        DSSound* s = nullptr;
        HRESULT hr = create_cached_buffer(name, &s, flags, gain);
        if (FAILED(hr)) return hr;
        if (volume != s->volume) {
            s->volume = volume;
            s->WriteEffectiveVolume();
        }
        return s->PlayAndDelete();
    }
};
device_player_t device_player;
halvex::seams::slot_t<halvex::sound::wave_player_t> wave_player_slot(device_player);

} // namespace

void halvex::sound::set_wave_player(wave_player_t* player)
{
    wave_player_slot.install("set_wave_player", player);
}

halvex::sound::wave_player_t& halvex::sound::device_wave_player()
{
    return device_player;
}

void halvex::sound::clear_wave_cache()
{
    wave_cache_t& cache = wave_cache();
    std::lock_guard lock(cache.lock);
    cache.names.clear();
}

HRESULT DS_PlayWave(const char* name, int volume, DWORD flags, float gain)
{
    return wave_player_slot->play(name, volume, flags, gain);
}
