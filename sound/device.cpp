#include "sound/device.h"

#include "base/log.h"
#include "platform/win32/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

CRITICAL_SECTION sound_lock;
std::vector<sound_driver_t> sound_drivers;
DirectSound* direct_sound = nullptr;
HWND sound_owner_window = nullptr;

namespace {
int volume_cap = 0; // SetAllSoundsValue's cap, for the devices to come
// Ended one-shot buffers a device keeps: enough for a busy frame's mix of effect sounds
// without holding every sound a long run has played.
constexpr std::size_t kept_limit = 32;
} // namespace

HWND sound_timer_window()
{
    static char token;
    return reinterpret_cast<HWND>(&token);
}

namespace {

void log_failure(const char* what, HRESULT hr)
{
    log_printf("%s: %s", what, hresult_text(hr));
}

struct report_context_t {
    GUID guid{};
    bool found = false;
};

// Picks the first output device that can be opened and writes its driver record.
BOOL device_report(GUID* guid, const char* description, const char* module, void* context)
{
    if (guid == nullptr) return TRUE;
    IDirectSound8* probe = nullptr;
    if (FAILED(DirectSoundCreate(guid, &probe, nullptr))) return TRUE;
    sound_driver_t record;
    record.name = description != nullptr ? description : "";
    record.file = module != nullptr ? module : "";
    platform::dsound::driver_version(&record.version_high, &record.version_low);
    probe->Release();
    auto* ctx = static_cast<report_context_t*>(context);
    ctx->guid = *guid;
    ctx->found = true;
    sound_drivers.push_back(record);
    log_printf("Sound Driver Name: %s", record.name.c_str());
    if (!record.file.empty()) log_printf("Driver File Name: %s", record.file.c_str());
    log_printf("Driver Version: %d.%02d.%02d.%04d", int(record.version_high >> 16), int(record.version_high & 0xFFFF),
               int(record.version_low >> 16), int(record.version_low & 0xFFFF));
    return FALSE;
}

UINT_PTR set_buffer_timer(DSSound* s, UINT period, TIMERPROC proc);
void kill_buffer_timer(DSSound* s);
void retire(DSSound* s);

DSSound* find_by_timer(UINT_PTR id)
{
    if (direct_sound == nullptr) return nullptr;
    for (DSSound* s : direct_sound->buffers)
        if (s->timer_id() == id) return s;
    return nullptr;
}

HWND owner_window()
{
    return direct_sound != nullptr && direct_sound->owner != nullptr ? direct_sound->owner : sound_timer_window();
}

// The play polls and the fade share the buffer's one timer id.
UINT_PTR set_buffer_timer(DSSound* s, UINT period, TIMERPROC proc)
{
    s->timer_proc = proc;
    return SetTimer(owner_window(), s->timer_id(), period, proc);
}

void kill_buffer_timer(DSSound* s)
{
    s->timer_proc = nullptr;
    KillTimer(owner_window(), s->timer_id());
}

void poll_delete(HWND window, UINT, UINT_PTR id, DWORD)
{
    critical_section_lock lock(sound_lock);
    DSSound* s = find_by_timer(id);
    if (s == nullptr) {
        KillTimer(window, id);
        return;
    }
    if ((s->GetStatus() & DSBSTATUS_PLAYING) == 0) retire(s);
}

void poll_release(HWND window, UINT, UINT_PTR id, DWORD)
{
    critical_section_lock lock(sound_lock);
    DSSound* s = find_by_timer(id);
    if (s == nullptr) {
        KillTimer(window, id);
        return;
    }
    if ((s->GetStatus() & DSBSTATUS_PLAYING) != 0) return;
    // Only the reference handed over with the play is ours: drop it once and stop polling,
    // so a holder's own reference survives.
    kill_buffer_timer(s);
    s->poll = DSSound::poll_t::none;
    s->Release();
}

void fade_tick(HWND window, UINT, UINT_PTR id, DWORD)
{
    critical_section_lock lock(sound_lock);
    DSSound* s = find_by_timer(id);
    if (s == nullptr) {
        KillTimer(window, id);
        return;
    }
    if (s->fade_steps-- == 1) {
        if (s->volume != s->fade_target) s->volume = s->fade_target;
        s->WriteEffectiveVolume();
        kill_buffer_timer(s);
    } else if (s->fade_step != 0) {
        s->volume += s->fade_step;
        s->WriteEffectiveVolume();
    }
}

void write_bytes(IDirectSoundBuffer8* buffer, const void* data, DWORD bytes)
{
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER))) return;
    // The buffer may round its size down to whole frames: copy what both hold.
    const DWORD first = std::min(n1, bytes);
    std::memcpy(p1, data, first);
    if (p2 != nullptr && bytes > first)
        std::memcpy(p2, static_cast<const BYTE*>(data) + first, std::min(n2, bytes - first));
    buffer->Unlock(p1, n1, p2, n2);
}

// Whether a kept buffer can hold a new buffer of these flags, format and size.
bool fits(DSSound* s, DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
{
    if (s->flags != flags || s->buffer == nullptr || format.nBlockAlign == 0) return false;
    WAVEFORMATEX held{};
    s->buffer->GetFormat(&held, sizeof held, nullptr);
    DSBCAPS caps{sizeof caps, 0, 0, 0, 0};
    s->buffer->GetCaps(&caps);
    return held.wFormatTag == format.wFormatTag && held.nChannels == format.nChannels &&
           held.nSamplesPerSec == format.nSamplesPerSec && held.nAvgBytesPerSec == format.nAvgBytesPerSec &&
           held.nBlockAlign == format.nBlockAlign && held.wBitsPerSample == format.wBitsPerSample &&
           caps.dwBufferBytes == bytes - bytes % format.nBlockAlign;
}

// Deletes a buffer nobody holds any more, or keeps a one-shot buffer for its next play (past
// the limit the oldest kept buffer goes instead).
void retire(DSSound* s)
{
    critical_section_lock lock(sound_lock);
    DirectSound* d = s->device;
    if (!s->one_shot || d == nullptr || s->poll == DSSound::poll_t::kept) {
        s->Destroy();
        return;
    }
    kill_buffer_timer(s);
    s->Stop();
    s->poll = DSSound::poll_t::kept;
    if (d->kept.size() >= kept_limit) {
        DSSound* oldest = d->kept.front();
        d->kept.erase(d->kept.begin());
        oldest->poll = DSSound::poll_t::none;
        oldest->Destroy();
    }
    d->kept.push_back(s);
}

// Takes the most recently ended kept buffer that fits out of the kept list.
DSSound* take_kept(DirectSound* d, DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
{
    for (auto it = d->kept.rbegin(); it != d->kept.rend(); ++it) {
        DSSound* s = *it;
        if (!fits(s, flags, format, bytes)) continue;
        d->kept.erase(std::next(it).base());
        return s;
    }
    return nullptr;
}

// Retires one fitting one-shot buffer that has ended but whose play poll has not come yet (the
// poll ticks once a second; a busy frame plays faster than that). False when none has.
bool retire_ended(DirectSound* d, DWORD flags, const WAVEFORMATEX& format, DWORD bytes)
{
    for (DSSound* s : d->buffers) {
        const bool unheld = s->poll == DSSound::poll_t::delete_when_stopped ||
                            (s->poll == DSSound::poll_t::release_when_stopped && s->refs == 1);
        if (!s->one_shot || !unheld || !fits(s, flags, format, bytes)) continue;
        if ((s->GetStatus() & DSBSTATUS_PLAYING) != 0) continue;
        // As the poll would: only the play's own reference goes.
        kill_buffer_timer(s);
        s->poll = DSSound::poll_t::none;
        s->Release();
        return true;
    }
    return false;
}

// Stops and releases the buffer's sound and its timer; the record itself stays.
void detach(DSSound* s)
{
    kill_buffer_timer(s);
    if (s->buffer != nullptr) {
        s->buffer->Stop();
        s->buffer->Release();
        s->buffer = nullptr;
    }
    s->device = nullptr;
}

} // namespace

HRESULT DirectSound::Initialize()
{
    if (direct_sound != nullptr) Shutdown();
    auto* d = new DirectSound;
    d->kept.reserve(kept_limit);
    d->owner = sound_owner_window;
    d->master_cap = volume_cap;
    direct_sound = d;
    sound_drivers.clear();
    report_context_t report;
    DirectSoundEnumerateA(device_report, &report);
    d->device_guid = report.guid;
    d->has_guid = report.found;
    HRESULT hr = DirectSoundCreate8(report.found ? &report.guid : nullptr, &d->sound, nullptr);
    if (SUCCEEDED(hr)) hr = d->sound->SetCooperativeLevel(d->owner, DSSCL_PRIORITY);
    if (SUCCEEDED(hr)) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, {}};
        hr = d->sound->CreateSoundBuffer(&desc, &d->primary, nullptr);
    }
    if (SUCCEEDED(hr)) {
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        hr = d->primary->SetFormat(&format);
    }
    if (SUCCEEDED(hr)) return S_OK;
    log_failure("DirectSound::Initialize", hr);
    Shutdown();
    return hr;
}

HRESULT DirectSound::CreateBuffer(DSSound** out, DWORD flags, const WAVEFORMATEX& format, const void* data, DWORD bytes)
{
    critical_section_lock lock(sound_lock);
    if (out != nullptr) *out = nullptr;
    if (direct_sound == nullptr || direct_sound->sound == nullptr) return E_FAIL;
    DirectSound* d = direct_sound;
    auto* s = new DSSound;
    WAVEFORMATEX fmt = format;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS, bytes, 0, &fmt, {}};
    IDirectSoundBuffer* created = nullptr;
    HRESULT hr = d->sound->CreateSoundBuffer(&desc, &created, nullptr);
    if (FAILED(hr)) {
        desc.dwFlags &= ~DSBCAPS_GLOBALFOCUS;
        hr = d->sound->CreateSoundBuffer(&desc, &created, nullptr);
    }
    if (FAILED(hr)) {
        log_failure("DirectSound::CreateBuffer", hr);
        delete s;
        return hr;
    }
    if (data != nullptr) write_bytes(created, data, bytes);
    s->buffer = created; // our layer's buffer object is already the version-8 interface
    d->buffers.push_back(s);
    s->id = d->next_id++;
    s->device = d;
    s->flags = flags;
    s->buffer->SetVolume(std::clamp(d->master_cap, -10000, 0));
    if (out != nullptr)
        *out = s;
    else
        s->Release();
    return S_OK;
}

HRESULT DirectSound::CreateOneShotBuffer(DSSound** out, DWORD flags, const WAVEFORMATEX& format, const void* data,
                                         DWORD bytes)
{
    critical_section_lock lock(sound_lock);
    if (out != nullptr) *out = nullptr;
    if (direct_sound == nullptr || direct_sound->sound == nullptr) return E_FAIL;
    DirectSound* d = direct_sound;
    DSSound* s = take_kept(d, flags, format, bytes);
    if (s == nullptr && retire_ended(d, flags, format, bytes)) s = take_kept(d, flags, format, bytes);
    if (s != nullptr) {
        // As CreateBuffer leaves a new record.
        std::free(s->name);
        s->name = nullptr;
        s->refs = 1;
        s->volume = 0;
        s->max_volume = 0;
        s->group = sound_group_none;
        s->percentage = 100;
        s->fade_steps = s->fade_step = s->fade_target = 0;
        s->poll = DSSound::poll_t::none;
        if (data != nullptr) write_bytes(s->buffer, data, bytes);
        s->buffer->SetCurrentPosition(0);
        if (flags & DSBCAPS_CTRLPAN) s->buffer->SetPan(DSBPAN_CENTER);
        if (flags & DSBCAPS_CTRLFREQUENCY) s->buffer->SetFrequency(DSBFREQUENCY_ORIGINAL);
        s->buffer->SetVolume(std::clamp(d->master_cap, -10000, 0));
        if (out != nullptr)
            *out = s;
        else
            s->Release();
        return S_OK;
    }
    DSSound* made = nullptr;
    const HRESULT hr = CreateBuffer(&made, flags, format, data, bytes);
    if (FAILED(hr)) return hr;
    made->one_shot = true;
    if (out != nullptr)
        *out = made;
    else
        made->Release();
    return hr;
}

void DirectSound::ReleaseAllBuffers()
{
    critical_section_lock lock(sound_lock);
    DirectSound* d = direct_sound;
    if (d == nullptr) return;
    while (!d->buffers.empty()) {
        DSSound* s = d->buffers.front();
        d->buffers.pop_front();
        detach(s);
        // A buffer that a holder still references stays a valid, silent record until the
        // holder releases it; only the references the end-of-play polls own are dropped here.
        const auto poll = s->poll;
        s->poll = DSSound::poll_t::none;
        if (poll == DSSound::poll_t::delete_when_stopped || poll == DSSound::poll_t::kept)
            s->Destroy();
        else if (poll == DSSound::poll_t::release_when_stopped)
            s->Release();
    }
    d->kept.clear();
    if (d->primary != nullptr) d->primary->Release();
    d->primary = nullptr;
    if (d->sound != nullptr) d->sound->Release();
    d->sound = nullptr;
}

void DirectSound::Shutdown()
{
    critical_section_lock lock(sound_lock);
    ReleaseAllBuffers();
    delete direct_sound;
    direct_sound = nullptr;
}

// ---- DSSound ----

HRESULT DSSound::WriteEffectiveVolume()
{
    if (buffer == nullptr) return DSERR_INVALIDCALL;
    int v = std::min(volume, max_volume);
    if (device != nullptr) v = std::min(v, device->master_cap);
    return buffer->SetVolume(std::clamp(v, -10000, 0));
}

HRESULT DSSound::SetVolume(int value)
{
    if (value == volume) return S_OK;
    volume = value;
    return WriteEffectiveVolume();
}

HRESULT DSSound::PlayAndDelete()
{
    HRESULT hr = buffer != nullptr ? buffer->Play(0, 0, 0) : DSERR_INVALIDCALL;
    if (FAILED(hr)) {
        // With every voice of the device busy the buffer waits, kept, for a later play.
        retire(this);
        log_failure("DSSound::PlayAndDelete", hr);
        return hr;
    }
    critical_section_lock lock(sound_lock);
    poll = poll_t::delete_when_stopped;
    set_buffer_timer(this, 1000, poll_delete);
    return hr;
}

HRESULT DSSound::PlayAndRelease()
{
    HRESULT hr = buffer != nullptr ? buffer->Play(0, 0, 0) : DSERR_INVALIDCALL;
    if (FAILED(hr)) {
        log_failure("DSSound::PlayAndRelease", hr);
        Release();
        return hr;
    }
    critical_section_lock lock(sound_lock);
    poll = poll_t::release_when_stopped;
    set_buffer_timer(this, 1000, poll_release);
    return hr;
}

UINT_PTR DSSound::FadeVolume(int target, DWORD milliseconds)
{
    critical_section_lock lock(sound_lock);
    fade_steps = 100;
    fade_target = target;
    fade_step = (target - volume) / 100;
    return set_buffer_timer(this, milliseconds / 100, fade_tick);
}

HRESULT DSSound::GetLength(double* seconds)
{
    *seconds = 0.0;
    if (buffer == nullptr) return DSERR_INVALIDCALL;
    WAVEFORMATEX format{};
    buffer->GetFormat(&format, sizeof format, nullptr);
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nAvgBytesPerSec == 0) return DSERR_BADFORMAT;
    DSBCAPS caps{sizeof caps, 0, 0, 0, 0};
    HRESULT hr = buffer->GetCaps(&caps);
    if (FAILED(hr)) return hr;
    *seconds = double(caps.dwBufferBytes) / format.nAvgBytesPerSec;
    return S_OK;
}

HRESULT DSSound::GetRemainingTime(double* seconds)
{
    *seconds = 0.0;
    if (buffer == nullptr) return DSERR_INVALIDCALL;
    DWORD status = 0;
    if (SUCCEEDED(buffer->GetStatus(&status))) {
        if ((status & DSBSTATUS_PLAYING) == 0) return GetLength(seconds);
        if (status & DSBSTATUS_LOOPING) {
            *seconds = std::numeric_limits<double>::infinity();
            return S_OK;
        }
    }
    WAVEFORMATEX format{};
    buffer->GetFormat(&format, sizeof format, nullptr);
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nAvgBytesPerSec == 0) return DSERR_BADFORMAT;
    DSBCAPS caps{sizeof caps, 0, 0, 0, 0};
    buffer->GetCaps(&caps);
    DWORD cursor = 0;
    HRESULT hr = buffer->GetCurrentPosition(&cursor, nullptr);
    if (FAILED(hr)) {
        log_failure("DSSound::GetCurrentPosition", hr);
        cursor = 0;
    }
    *seconds = std::max(0.0, (double(caps.dwBufferBytes) - double(cursor)) / format.nAvgBytesPerSec);
    return S_OK;
}

HRESULT DSSound::GetCurrentPosition(DWORD* cursor)
{
    DWORD play = 0;
    if (cursor != nullptr && buffer != nullptr && SUCCEEDED(buffer->GetCurrentPosition(&play, nullptr))) *cursor = play;
    return S_OK;
}

DWORD DSSound::GetStatus()
{
    DWORD status = 0;
    if (buffer == nullptr || FAILED(buffer->GetStatus(&status))) return 0;
    return status;
}

void DSSound::Stop()
{
    if (buffer != nullptr) buffer->Stop();
}

HRESULT DSSound::SetName(const char* text)
{
    std::free(name);
    name = nullptr;
    if (text == nullptr) return E_OUTOFMEMORY;
    name = strdup(text);
    return name != nullptr ? S_OK : E_OUTOFMEMORY;
}

int DSSound::Release()
{
    const int left = --refs;
    if (left <= 0) retire(this);
    return left;
}

void DSSound::Destroy()
{
    critical_section_lock lock(sound_lock);
    DirectSound* d = device;
    detach(this);
    if (d != nullptr) {
        d->buffers.remove(this);
        if (poll == poll_t::kept) std::erase(d->kept, this);
    }
    std::free(name);
    delete this;
}

void SetAllSoundsValue(int limit)
{
    critical_section_lock lock(sound_lock);
    volume_cap = limit;
    if (direct_sound == nullptr) return;
    direct_sound->master_cap = limit;
    for (DSSound* s : direct_sound->buffers)
        s->WriteEffectiveVolume();
}

int AllSoundsValue()
{
    critical_section_lock lock(sound_lock);
    return direct_sound != nullptr ? direct_sound->master_cap : volume_cap;
}

void reset_sound_holder(DSSound** holder, DSSound* sound)
{
    DSSound* old = *holder;
    *holder = sound;
    if (old != nullptr) old->Release();
}

bool halvex::sound::testing::fire_buffer_timer(DSSound* sound)
{
    critical_section_lock lock(sound_lock);
    if (sound == nullptr || sound->timer_proc == nullptr) return false;
    sound->timer_proc(owner_window(), WM_TIMER, sound->timer_id(), 0);
    return true;
}
