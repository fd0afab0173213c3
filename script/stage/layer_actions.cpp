// Layer actions: building, committing and running them, and advancing every layer a frame.
#include "script/stage/layer_actions.h"

#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "base/random.h"
#include "script/LuaScript/replay.h"
#include "script/message/message_bank.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sound/volume.h"

#include <cmath>
#include <cstdlib>

namespace halvex::script {

namespace {

constexpr float degrees_per_radian = 57.295776f;
constexpr float radians_per_degree = 0.017453292f;

LayerAction::value_t action_float(double v)
{
    LayerAction::value_t x;
    x.f = float(v);
    return x;
}

LayerAction::value_t action_int(std::int32_t v)
{
    LayerAction::value_t x;
    x.i = v;
    return x;
}

} // namespace

double ActionProgress(LayerAction& a, double t)
{
    if (a.duration == 0.0 || skip_in_effect()) return 1.0;
    if (t < 0.0) {
        a.started = 0;
        a.elapsed = 0.0;
        return 0.0;
    }
    a.elapsed += t;
    if (!a.started) {
        a.started = 1;
        return 0.0;
    }
    if (a.elapsed >= a.duration) return 1.0;
    return EaseProgress(a.elapsed / a.duration, a.easing);
}

namespace {

void set_alpha(CLayer* p, int alpha)
{
    p->colour = (p->colour & 0x00FFFFFFu) | D3DCOLOR(std::clamp(alpha, 0, 255)) << 24;
}

} // namespace

void PlayActionCue(const LayerAction& a)
{
    if (!direct_sound || a.label.empty()) return;
    const char* path = ResourcePath(resource_path_table, 9, a.label.c_str());
    DSSound* sound = nullptr;
    if (!path || FAILED(DirectSound::CreateWaveBuffer(path, &sound, 128, 0, 1.0f)) || !sound) return;
    sound->SetVolume(a.value1.i - 10000);
    sound->PlayAndDelete();
}

namespace {

void apply_blend(CLayer* p, int mode, int mosaic)
{
    static constexpr DWORD factors[5][2] = {{D3DBLEND_ONE, D3DBLEND_ZERO},
                                            {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                            {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                            {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                                            {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR}};
    if (mode < 0) {
        p->mosaic_block = mosaic;
    } else if (mode < 5) {
        p->src_blend = factors[mode][0];
        p->dest_blend = factors[mode][1];
    }
}

} // namespace

void RestartActions(std::vector<LayerAction>& list, std::size_t from)
{
    for (std::size_t i = from; i < list.size(); ++i) {
        list[i].flags |= LayerAction::active;
        list[i].started = 0;
        list[i].elapsed = 0.0;
    }
}

namespace {

float random_offset(float amplitude)
{
    const int span = std::abs(int(amplitude * 100.0f));
    if (span == 0) return 0.0f;
    const float offset = float(random_between({0, span - 1})) / 100.0f;
    return random_between({0, 1}) ? offset : -offset;
}

} // namespace

double EaseProgress(double h, int e)
{
    if (e == 0) return h;
    const double k = e < 0 ? 1.0 - e : 1.0 / (e + 1.0);
    return 1.0 - (k / ((k - 1.0) * h + 1.0) - 1.0) / (k - 1.0);
}

namespace {

LayerAction make_action(int kind, LayerAction::value_t value1, LayerAction::value_t value2, double duration, int easing)
{
    LayerAction a;
    a.flags = duration > 0.0 ? LayerAction::active | LayerAction::wait : LayerAction::active;
    a.kind = kind;
    a.value1 = value1;
    a.value2 = value2;
    a.duration = std::fabs(duration);
    a.easing = easing;
    return a;
}

// A replay to a save point simulates the time its actions take.
void add_replay_time(double duration)
{
    if (replay_state().active) replay_state().time += duration;
}

} // namespace

LayerAction MakeLayerAction(int kind, LayerAction::value_t value1, LayerAction::value_t value2, double duration,
                            int easing)
{
    LayerAction a = make_action(kind, value1, value2, duration, easing);
    add_replay_time(a.duration);
    return a;
}

std::vector<LayerAction>& pending_actions()
{
    static std::vector<LayerAction> list;
    return list;
}

bool MergeActions(std::vector<LayerAction>& list, std::vector<LayerAction>& added, int mode)
{
    if (mode == 0)
        list = std::move(added);
    else if (mode == 1)
        list.insert(list.begin(), added.begin(), added.end());
    else if (mode == 2)
        list.insert(list.end(), added.begin(), added.end());
    added.clear();
    if (mode < 0 || mode > 2) return false;
    for (const LayerAction& a : list)
        if (a.kind == 2 || a.kind == 3) return true;
    return false;
}

void SetLayerActions(CLayer* plane, std::vector<LayerAction>& added, int mode)
{
    if (MergeActions(plane->actions, added, mode)) plane->standing_slot = 1;
}

void RewindActions(std::vector<LayerAction>& list, const std::string& label)
{
    std::size_t target = list.size();
    if (!label.empty()) {
        for (std::size_t j = 0; j < list.size(); ++j)
            if (list[j].kind == 17) {
                target = j;
                break;
            }
        if (target == list.size()) log_printf("rewind error. is not found label [%s]", label.c_str());
    }
    RestartActions(list, target == list.size() ? 0 : target + 1);
}

void DropFinishedActions(std::vector<LayerAction>& list)
{
    for (const LayerAction& a : list)
        if (a.flags & LayerAction::active) return;
    list.clear();
}

D3DCOLOR LerpColour(D3DCOLOR from, D3DCOLOR to, double h)
{
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(from >> shift & 255), b = int(to >> shift & 255);
        out |= D3DCOLOR(a + int((b - a) * h)) << shift;
    }
    return out;
}

void ScriptCmdEffect(int kind, double x, double y, int alpha, int red, int green, int blue, const char* name,
                     double duration, int easing)
{
    auto& pending = pending_actions();
    const std::string label = name ? name : "";
    if (kind == 0) {
        LayerEntry* entry = FindLayer(label.empty() ? last_layer_name().c_str() : label.c_str());
        if (entry && entry->plane) {
            SetLayerActions(entry->plane, pending, x < 1.0 ? 0 : int(x));
            if (!RunLayerActions(entry->plane, 0.0)) EraseLayer(entry);
        } else if (entry && entry->sprite) {
            SetSpriteActions(entry->sprite, pending, x < 1.0 ? 0 : int(x));
            if (!RunSpriteActions(entry->sprite, 0.0)) EraseLayer(entry);
        }
        pending.clear();
        return;
    }
    const RECT canvas = canvas_rect();
    const double s = canvas_scale();
    LayerAction::value_t v1 = action_float(x), v2 = action_float(y);
    switch (kind) {
    case 1: v1 = action_float(x * 1280 * s), v2 = action_float(y * 720 * s); break;
    case 2: v1 = action_float(x * 1280 * s + canvas.left), v2 = action_float(y * 720 * s + canvas.top); break;
    case 3: v1 = action_float(x * 1280 * s), v2 = action_float(y * 720 * s); break;
    case 4: v1 = action_int(std::int32_t(x * 255)); break;
    case 6: v1 = action_float(x * 360); break;
    case 8: v1 = action_float(x * s), v2 = action_float(y * s); break;
    case 9:
    case 11:
    case 13: v1 = action_int(std::int32_t(x)), v2 = action_int(std::int32_t(y)); break;
    case 15: v1 = action_int(std::int32_t(sound::sound_effect_level() * x / 100.0)); break;
    case 16:
        v1 = action_int(std::int32_t(std::uint32_t(alpha) << 24 | std::uint32_t(red & 255) << 16 |
                                     std::uint32_t(green & 255) << 8 | std::uint32_t(blue & 255)));
        break;
    default: break;
    }
    double d = duration == 1000.0 ? 0.0 : duration;
    if (!advance_effects_on()) d = 0.0;
    LayerAction a = make_action(kind, v1, v2, d, easing == 1000 ? 0 : easing);
    if (!scenario().flags[CancelLoadSkip]) add_replay_time(a.duration);
    a.label = label;
    pending.push_back(std::move(a));
}

int RunLayerActions(CLayer* p, double t)
{
    auto& list = p->actions;
    double step = t;
    bool transformed = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        LayerAction& a = list[i];
        const bool visited = a.flags & LayerAction::active;
        if (visited) {
            const bool fresh = !a.started;
            const double h = ActionProgress(a, step);
            if (h >= 1.0) a.flags &= ~LayerAction::active;
            if (a.duration == 0.0 || h == 0.0 || fresh) {
                switch (a.kind) {
                case 1: a.start1.f = p->pivot_x, a.start2.f = p->pivot_y; break;
                case 2:
                case 3: a.start1.f = p->x, a.start2.f = p->y; break;
                case 4: a.start1.i = std::int32_t(p->colour >> 24); break;
                case 5: a.start1.f = p->scale_x, a.start2.f = p->scale_y; break;
                case 6: a.start1.f = p->rotation * degrees_per_radian; break;
                case 8: a.start1.f = p->shake_x, a.start2.f = p->shake_y; break;
                case 14: a.start1.f = p->scroll_u, a.start2.f = p->scroll_v; break;
                case 16: a.start1.i = std::int32_t(p->colour); break;
                default: break;
                }
            }
            const float hf = float(h);
            switch (a.kind) {
            case 1:
                if (a.duration == 0.0) {
                    p->x += (a.value1.f - a.start1.f) * p->placement_scale;
                    p->y += (a.value2.f - a.start2.f) * p->placement_scale;
                    p->base_x = p->x, p->base_y = p->y;
                }
                p->pivot_x = a.start1.f + (a.value1.f - a.start1.f) * hf;
                p->pivot_y = a.start2.f + (a.value2.f - a.start2.f) * hf;
                break;
            case 2:
            case 3: {
                const float tx = a.kind == 2 ? a.value1.f - a.start1.f : a.value1.f;
                const float ty = a.kind == 2 ? a.value2.f - a.start2.f : a.value2.f;
                p->x = p->base_x = a.start1.f + tx * hf;
                p->y = p->base_y = a.start2.f + ty * hf;
                p->z = 0;
                if (a.duration != 0.0) transformed = true;
                break;
            }
            case 4: set_alpha(p, a.start1.i + int((a.value1.i - a.start1.i) * h)); break;
            case 5: {
                const float ps = p->placement_scale;
                p->scale_x = (a.start1.f / ps + (a.value1.f - a.start1.f / ps) * hf) * ps;
                p->scale_y = (a.start2.f / ps + (a.value2.f - a.start2.f / ps) * hf) * ps;
                if (p->scale_x != 1.0f || p->scale_y != 1.0f) transformed = true;
                break;
            }
            case 6:
                p->rotation = (a.start1.f + (a.value1.f - a.start1.f) * hf) * radians_per_degree;
                if (p->rotation != 0.0f) transformed = true;
                break;
            case 8:
                p->shake_x = a.start1.f + (a.value1.f - a.start1.f) * hf;
                p->shake_y = a.start2.f + (a.value2.f - a.start2.f) * hf;
                if (p->shake_x == 0.0f && p->shake_y == 0.0f) p->x = p->base_x, p->y = p->base_y;
                break;
            case 9: apply_blend(p, a.value1.i, a.value2.i); break;
            case 10: return 0;
            case 12: RewindActions(list, a.label); return 1;
            case 13:
                if (LayerEntry* e = FindLayerEntry(p)) e->priority = a.value1.i;
                break;
            case 14:
                p->scroll_u = a.start1.f + (a.value1.f - a.start1.f) * hf;
                p->scroll_v = a.start2.f + (a.value2.f - a.start2.f) * hf;
                break;
            case 15:
                if (h >= 1.0) PlayActionCue(a);
                break;
            case 16: p->colour = LerpColour(D3DCOLOR(a.start1.i), D3DCOLOR(a.value1.i), h); break;
            default: break;
            }
            p->flags |= plane_retransform;
        }
        if (visited && (a.flags & LayerAction::wait)) {
            if (a.flags & LayerAction::active) break;
            step = std::max(0.0, a.elapsed - a.duration);
        }
    }
    DropFinishedActions(list);

    p->shake_clock += t;
    if ((p->shake_x != 0.0f || p->shake_y != 0.0f) && p->shake_clock >= shake_interval) {
        p->x = p->base_x + random_offset(p->shake_x);
        p->y = p->base_y + random_offset(p->shake_y);
        p->flags |= plane_retransform;
        while (p->shake_clock > shake_interval)
            p->shake_clock -= shake_interval;
    }
    const bool scrolling = p->scroll_u != 0.0f || p->scroll_v != 0.0f;
    if (scrolling) {
        // The window over the tiled picture moves; whole turns are taken off so it stays near 0.
        p->source_uv[0] += p->scroll_u * float(t), p->source_uv[2] += p->scroll_u * float(t);
        p->source_uv[1] += p->scroll_v * float(t), p->source_uv[3] += p->scroll_v * float(t);
        for (int axis = 0; axis < 2; ++axis) {
            const float lo = p->source_uv[axis], hi = p->source_uv[axis + 2];
            const float extreme = std::fabs(lo) > std::fabs(hi) ? lo : hi;
            if (extreme < -1.0f || extreme > 1.0f) {
                const float whole = std::trunc(extreme);
                p->source_uv[axis] -= whole, p->source_uv[axis + 2] -= whole;
            }
        }
        p->flags |= plane_retransform;
    }
    const bool still = !scrolling && !transformed && canvas_scale() == 1.0 && p->scale_x == 1.0f &&
                       p->scale_y == 1.0f && p->rotation == 0.0f && p->pivot_x == std::floor(p->pivot_x) &&
                       p->pivot_y == std::floor(p->pivot_y);
    p->filter = still ? 1 : 2;
    return 1;
}

void AdvanceLayers(double t)
{
    auto& s = scenario();
    if (s.flags[EnableRealtimeScene]) {
        const double now = scenario_now();
        t = now - s.realtime_last;
        s.realtime_last = now;
    }
    SortLayers();
    // A copy: an action may reorder priorities, and entries end while the walk runs. Kept
    // between frames so that a frame allocates nothing; no action advances the layers again.
    static std::vector<LayerEntry*> entries;
    entries.assign(layer_list().begin(), layer_list().end());
    for (LayerEntry* e : entries)
        if ((e->plane && !RunLayerActions(e->plane, t)) || (e->sprite && !RunSpriteActions(e->sprite, t)))
            EraseLayer(e);
    entries.clear();
}

bool LayersInMotion()
{
    for (const LayerEntry* e : layer_list()) {
        if (e->motion_exempt || (!e->plane && !e->sprite)) continue;
        for (const LayerAction& a : e->plane ? e->plane->actions : e->sprite->actions)
            if (a.duration > 0.0 && a.duration <= 3.0) return true;
    }
    return false;
}

} // namespace halvex::script
