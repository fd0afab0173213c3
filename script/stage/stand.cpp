// Standing portraits: show, replace in place, move between slots and remove, with fades.
#include "script/stage/stand.h"

#include "base/ascii.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/replay.h"
#include "script/message/message_bank.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"

#include <string>

namespace halvex::script {

namespace {

constexpr stand_slot_t slot_table[] = {
    {0.5f, 0.56f, 1.0f, 120},  {0.5f, 0.45f, 0.8f, 110}, {0.25f, 0.45f, 0.8f, 108},
    {0.75f, 0.45f, 0.8f, 109}, {0.5f, 0.5f, 0.6f, 100},  {0.2f, 0.5f, 0.6f, 98},
    {0.8f, 0.5f, 0.6f, 99},    {0.2f, 0.45f, 0.8f, 106}, {0.8f, 0.45f, 0.8f, 107},
};

LayerAction::value_t stand_float(float v)
{
    LayerAction::value_t x;
    x.f = v;
    return x;
}

LayerAction::value_t stand_int(std::int32_t v)
{
    LayerAction::value_t x;
    x.i = v;
    return x;
}

bool portrait_name(const std::string& name)
{
    return name.size() >= 2 && (name[0] == 's' || name[0] == 'S') && name[1] == '_';
}

char stand_lower(char c)
{
    return ascii_is_alpha(c) ? char(c | 0x20) : c;
}

} // namespace

std::optional<stand_slot_t> stand_slot(int slot)
{
    if (slot == 1) slot = 3;
    if (slot < 2 || slot > 10) return std::nullopt;
    return slot_table[slot - 2];
}

void ScriptCmdStand(const char* file, int slot, double fade, int easing)
{
    if (!advance_effects_on() || replay_state().active || skip_in_effect())
        fade = 0.0;
    else if (fade < 0.0)
        fade = 0.3;
    const std::string name = file ? file : "";
    if (name.empty() && slot == 1) {
        ScriptCmdFade(fade);
        const std::vector<LayerEntry*> entries = layer_list();
        for (LayerEntry* e : entries)
            if (e->kind == 1) EraseLayer(e);
        return;
    }
    StandPortrait(name.c_str(), slot, fade, easing, name.c_str());
    last_layer_name() = name;
}

void StandPortrait(const char* file_text, int slot, double fade, int easing, const char* layer)
{
    if (!stand_slot(slot)) {
        log_printf("StandPortrait: error: slot %d has no place.", slot);
        return;
    }
    const std::string file = file_text ? file_text : "";
    const std::string key = layer && *layer ? layer : file;
    const RECT canvas = canvas_rect();
    const float cs = float(canvas_scale());

    LayerEntry* found = nullptr;
    bool by_name = false;
    if (!key.empty()) {
        for (LayerEntry* e : layer_list()) {
            if (!e->plane || !portrait_name(e->name)) continue;
            std::size_t k = 0;
            while (k < key.size() && k < e->name.size() && stand_lower(key[k]) == stand_lower(e->name[k]))
                ++k;
            if (k == key.size()) {
                CLayer* p = e->plane;
                if (slot == 1 || p->standing_slot == slot) return;
                // Moves to the new slot without reloading.
                const stand_slot_t row = *stand_slot(slot);
                int alpha_target = -1;
                for (const LayerAction& a : p->actions)
                    if (a.kind == 4) alpha_target = a.value1.i;
                RunLayerActions(p, -1.0);
                std::vector<LayerAction> list{
                    MakeLayerAction(2, stand_float(float(canvas.left) + row.x * float(canvas.right - canvas.left)),
                                    stand_float(float(canvas.top) + row.y * float(canvas.bottom - canvas.top)), -fade,
                                    easing),
                    MakeLayerAction(5, stand_float(row.scale), stand_float(row.scale), fade, easing)};
                if (alpha_target >= 0)
                    list.push_back(MakeLayerAction(4, stand_int(alpha_target), stand_int(0), std::min(fade, 0.3), 0));
                SetLayerActions(p, list, 0);
                p->placement_scale = cs;
                p->standing_slot = slot;
                e->priority = row.priority;
                return;
            }
            if (slot == 1 && (!ascii_is_alpha(key[k]) || (k > 0 && ascii_is_digit(key[k - 1])))) {
                found = e;
                by_name = true;
                break;
            }
        }
    }
    if (!found) {
        const int wanted = slot == 1 ? 3 : slot;
        for (LayerEntry* e : layer_list())
            if (e->plane && e->plane->standing_slot == wanted) {
                found = e;
                break;
            }
    }

    const stand_slot_t row = *stand_slot(slot);
    float tx = float(canvas.left) + row.x * float(canvas.right - canvas.left);
    float ty = float(canvas.top) + row.y * float(canvas.bottom - canvas.top);
    float tscale = row.scale * cs;
    int tslot = slot == 1 ? 3 : slot, tpriority = row.priority;
    if (found && by_name && slot == 1) {
        tx = found->plane->x, ty = found->plane->y, tscale = found->plane->scale_x;
        tslot = found->plane->standing_slot, tpriority = found->priority;
    }

    std::vector<LayerAction> actions;
    if (found) {
        const std::string old = found->name;
        if (!file.empty()) {
            ScriptCmdFade(fade);
            ReleaseLayers(old.c_str());
        } else if (fade > 0.0) {
            std::vector<LayerAction> out{MakeLayerAction(4, stand_int(0), stand_int(0), fade, 0),
                                         MakeLayerAction(10, stand_int(0), stand_int(0), 0, 0)};
            SetLayerActions(found->plane, out, 0);
            return;
        } else {
            ReleaseLayers(old.c_str());
            return;
        }
    } else if (file.empty()) {
        return;
    } else if (fade > 0.0) {
        actions.push_back(MakeLayerAction(4, stand_int(0), stand_int(0), 0.0, 0));
        actions.push_back(MakeLayerAction(4, stand_int(255), stand_int(0), fade, 0));
    }

    std::string path = "stand\\" + file;
    const char* resolved = ResourcePath(resource_path_table, 18, path.c_str());
    if (!resolved || !FileExists(resolved)) path += tx < float((canvas.right - canvas.left) / 2) ? "l" : "r";
    if (FAILED(CreateImageLayer(1, key.c_str(), path.c_str(), tpriority, 1.0f, 1.0f))) return;
    CLayer* p = layer_list().back()->plane;
    p->x = p->base_x = tx;
    p->y = p->base_y = ty;
    p->z = 0;
    p->scale_x = p->scale_y = tscale;
    p->standing_slot = tslot;
    p->placement_scale = cs;
    p->flags |= plane_retransform;
    SetLayerActions(p, actions, 0);
    RunLayerActions(p, 0.0);
}

} // namespace halvex::script
