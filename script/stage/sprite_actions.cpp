// The actions of sprite layers: the plane runner's kinds as they apply to an animated sprite
// (no pivot or scroll; blend picks the draw mode; kind 11 plays an animation).
#include "base/log.h"
#include "base/random.h"
#include "script/message/message_bank.h"
#include "script/stage/layer_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace halvex::script {

namespace {

// Whole pixels below the amplitude, with a random sign.
float random_pixels(float amplitude)
{
    const int span = std::abs(int(amplitude));
    if (span == 0) return 0.0f;
    const float offset = float(random_between({0, span - 1}));
    return random_between({0, 1}) ? offset : -offset;
}

void capture(LayerAction& a, CSprite* s)
{
    switch (a.kind) {
    case 2:
    case 3: a.start1.f = s->position[0], a.start2.f = s->position[1]; break;
    case 4: a.start1.i = std::int32_t(s->colour >> 24); break;
    case 5: a.start1.f = s->scale[0], a.start2.f = s->scale[1]; break;
    case 6: a.start1.f = s->rotation * 57.295776f; break;
    case 8:
        a.start1.f = s->shake_x, a.start2.f = s->shake_y;
        s->base_x = s->position[0], s->base_y = s->position[1];
        break;
    case 16: a.start1.i = std::int32_t(s->colour); break;
    default: break;
    }
}

} // namespace

void SetSpriteActions(CSprite* sprite, std::vector<LayerAction>& added, int mode)
{
    if (MergeActions(sprite->actions, added, mode)) sprite->moved = 1;
}

int RunSpriteActions(CSprite* s, double t)
{
    auto& list = s->actions;
    double step = t;
    for (std::size_t i = 0; i < list.size(); ++i) {
        LayerAction& a = list[i];
        const bool visited = a.flags & LayerAction::active;
        if (visited) {
            const bool fresh = !a.started;
            const double h = ActionProgress(a, step);
            if (h >= 1.0) a.flags &= ~LayerAction::active;
            if (a.duration == 0.0 || h == 0.0 || fresh) capture(a, s);
            const float hf = float(h);
            switch (a.kind) {
            case 2:
            case 3: {
                const float tx = a.kind == 2 ? a.value1.f - a.start1.f : a.value1.f;
                const float ty = a.kind == 2 ? a.value2.f - a.start2.f : a.value2.f;
                s->position[0] = s->base_x = a.start1.f + tx * hf;
                s->position[1] = s->base_y = a.start2.f + ty * hf;
                break;
            }
            case 4:
                s->colour = (s->colour & 0x00FFFFFFu) |
                            D3DCOLOR(std::clamp(a.start1.i + int((a.value1.i - a.start1.i) * h), 0, 255)) << 24;
                break;
            case 5: {
                const float scale = float(canvas_scale());
                s->scale[0] = a.start1.f + (a.value1.f * scale - a.start1.f) * hf;
                s->scale[1] = a.start2.f + (a.value2.f * scale - a.start2.f) * hf;
                s->scale[2] = 1.0f;
                break;
            }
            case 6: s->rotation = (a.start1.f + (a.value1.f - a.start1.f) * hf) * 0.017453292f; break;
            case 8:
                s->shake_x = a.start1.f + (a.value1.f - a.start1.f) * hf;
                s->shake_y = a.start2.f + (a.value2.f - a.start2.f) * hf;
                if (s->shake_x == 0.0f && s->shake_y == 0.0f) s->position[0] = s->base_x, s->position[1] = s->base_y;
                break;
            case 9:
                if (a.value1.i >= 0) s->blend_mode = a.value1.i;
                break;
            case 10: return 0;
            case 11:
                if (!a.label.empty()) s->SetAnimationByName(a.label.c_str(), a.value1.i ? 25 : 9, 0.0);
                break;
            case 12: RewindActions(list, a.label); return 1;
            case 13:
                if (LayerEntry* e = FindLayer(s->layer_name.c_str())) e->priority = a.value1.i;
                break;
            case 15:
                if (h >= 1.0) PlayActionCue(a);
                break;
            case 16: s->colour = LerpColour(D3DCOLOR(a.start1.i), D3DCOLOR(a.value1.i), h); break;
            default: break;
            }
        }
        if (visited && (a.flags & LayerAction::wait)) {
            if (a.flags & LayerAction::active) break;
            step = std::max(0.0, a.elapsed - a.duration);
        }
    }
    DropFinishedActions(list);

    s->shake_clock += t;
    if ((s->shake_x != 0.0f || s->shake_y != 0.0f) && s->shake_clock >= shake_interval) {
        s->position[0] = s->base_x + random_pixels(s->shake_x);
        s->position[1] = s->base_y + random_pixels(s->shake_y);
        while (s->shake_clock > shake_interval)
            s->shake_clock -= shake_interval;
    }
    return 1;
}

} // namespace halvex::script
