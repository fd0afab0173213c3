// Save snapshots and the motion test that decides when they may be taken.
#include "script/stage/snapshot.h"

#include "app/screenshot.h"
#include "base/log.h"
#include "base/seams.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "script/message/message_bank.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/layer_actions.h"

#include <algorithm>
#include <utility>

namespace halvex::script {

namespace {

snapshot_state_t snap;
snapshot_hooks_t* snap_hooks = nullptr;

// The snapshot is taken once this frame is shown, so the frame must be drawn.
void ask_snapshot()
{
    snap.pending = true;
    app::keep_frame_drawn();
}

void release(D3DTexture*& texture)
{
    if (texture) texture->Release();
    texture = nullptr;
}

// The target for the current ThumbnailMosaic state: 256 × 144, or 32 × 18 for the mosaic.
D3DTexture* snapshot_target()
{
    const bool mosaic = scenario().flags[ThumbnailMosaic] != 0;
    if (snap.target && snap.target_mosaic == mosaic) return snap.target;
    release(snap.target);
    const UINT w = mosaic ? 32 : 256;
    const UINT h = w * 720 / 1280;
    D3DTexture* t = nullptr;
    if (FAILED(D3D_CreateTexture(w, h, D3DFMT_X1R5G5B5, D3DPOOL_DEFAULT, &t, D3DUSAGE_RENDERTARGET))) {
        t = nullptr;
        D3D_CreateTexture(w, h, back_buffer_format(), D3DPOOL_DEFAULT, &t, D3DUSAGE_RENDERTARGET);
    }
    if (t && !t->texture) release(t);
    snap.target = t;
    snap.target_mosaic = mosaic;
    return t;
}

bool copy_canvas(D3DTexture* target)
{
    IDirect3DDevice9* d = d3d_application() ? d3d_application()->device : nullptr;
    if (!d) return false;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (SUCCEEDED(hr)) hr = target->texture->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(hr)) {
        D3DSURFACE_DESC desc{};
        back->GetDesc(&desc);
        RECT source = canvas_rect();
        source.left = std::max<LONG>(source.left, 0);
        source.top = std::max<LONG>(source.top, 0);
        source.right = std::min<LONG>(source.right, LONG(desc.Width));
        source.bottom = std::min<LONG>(source.bottom, LONG(desc.Height));
        const LONG w = LONG(target->surface_width), h = LONG(target->surface_height);
        const RECT dest{0, 0, w, std::min<LONG>(h, w * 720 / 1280)};
        hr = d->StretchRect(back, &source, surface, &dest, D3DTEXF_NONE);
    }
    if (back) back->Release();
    if (surface) surface->Release();
    if (FAILED(hr)) log_printf("TakeSaveSnapshot: error: %s", hresult_text(hr));
    return SUCCEEDED(hr);
}

bool write_thumbnail(int slot)
{
    if (!snap.texture || !snap_hooks) return false;
    return snap_hooks->save_slot_thumbnail(snap.texture, slot, snap.mosaic, snap.caption);
}

} // namespace

snapshot_state_t& snapshot_state()
{
    return snap;
}

void set_snapshot_hooks(snapshot_hooks_t* hooks)
{
    seams::note("set_snapshot_hooks", hooks);
    snap_hooks = hooks;
}

void TakeSaveSnapshot()
{
    snap.pending = false;
    snap.caption = snap.pending_caption;
    snap.taken = true;
    D3DTexture* target = snapshot_target();
    if (!target) return;
    if (copy_canvas(target)) {
        if (snap.texture != target) {
            target->AddRef();
            release(snap.texture);
            snap.texture = target;
        }
        snap.mosaic = snap.target_mosaic;
    }
    if (!snap.allowed) return;
    snap.allowed = false;
    std::vector<int> queue;
    std::swap(queue, snap.queue);
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (snap_hooks) snap_hooks->delete_slot_thumbnail(*it);
        if (!write_thumbnail(*it)) log_printf("TakeSaveSnapshot: the thumbnail of slot %d was not written.", *it);
    }
}

bool SaveSlotSnapshot(int slot)
{
    return !write_thumbnail(slot);
}

void QueueSlotSnapshot(int slot)
{
    if (snap.allowed && snap.texture && !snap.pending) {
        if (snap_hooks) snap_hooks->delete_slot_thumbnail(slot);
        if (!SaveSlotSnapshot(slot)) return;
        log_printf("QueueSlotSnapshot: the thumbnail of slot %d was not written.", slot);
        return;
    }
    if (std::find(snap.queue.begin(), snap.queue.end(), slot) == snap.queue.end()) snap.queue.push_back(slot);
}

void MarkSavePoint()
{
    const bool save_points = scenario().flags[DisableSavePoint] == 0;
    if (snap.request || save_points) ask_snapshot();
    snap.request = save_points;
}

void UpdateLayers()
{
    // A dungeon run below the scenario would count as motion; there is none without the battle system.
    const bool moving = LayersInMotion();
    const bool hold = snap.hold;
    snap.hold = false;
    if (hold) {
        snap.allowed = snap.still = false;
        return;
    }
    const bool was_still = snap.still;
    snap.allowed = snap.still = !moving && !system_menu_open();
    // Coming to rest asks for a snapshot (once, not every still frame); so does a queued save
    // that still waits for one.
    if (snap.still && (!was_still || !snap.queue.empty()) && (snap.request || scenario().flags[DisableSavePoint] == 0))
        ask_snapshot();
}

void ScriptCmdSnapshotForSave(bool force)
{
    if (force) {
        // A hold set by a wait would make the motion test refuse this one snapshot; it is set
        // aside with DisableSavePoint and holds the frame after as it would have.
        auto& flag = scenario().flags[DisableSavePoint];
        const std::int32_t saved = std::exchange(flag, 0);
        const bool held = std::exchange(snap.hold, false);
        snap.pending = snap.request = true;
        UpdateLayers();
        if (snap.pending) TakeSaveSnapshot();
        flag = saved;
        snap.hold = held;
        return;
    }
    if (snap.pending) TakeSaveSnapshot();
}

void AddSnapshotCaption(const std::string& text, bool fresh)
{
    if (snap.taken || fresh) {
        snap.taken = false;
        snap.pending_caption.clear();
    }
    snap.pending_caption += text;
}

void ReleaseSnapshots()
{
    release(snap.texture);
    release(snap.target);
    snap = {};
}

} // namespace halvex::script
