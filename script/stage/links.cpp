// Sprite links: binding layers to codes, the wait for a pick, hover, key navigation, the
// decision and its record for the replay after a load.
#include "script/stage/links.h"

#include "app/cursor.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "base/log.h"
#include "base/name.h"
#include "base/seams.h"
#include "graphics/input/di_application.h"
#include "platform/window/window.h"
#include "script/LuaScript/replay.h"
#include "script/message/message_log.h"
#include "script/message/message_window.h"
#include "script/process/script_process.h"
#include "script/scenario/choice_log.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/layer_actions.h"
#include "script/stage/snapshot.h"
#include "script/variables/script_variables.h"

#include <cmath>
#include <limits>
#include <optional>

namespace halvex::script {

namespace {

link_state_t links;

class screen_cursor_mover_t final : public link_cursor_mover_t {
public:
    void move(POINT client) override
    {
        if (app::main_window) ClientToScreen(app::main_window, &client);
        SetCursorPos(client.x, client.y);
    }
};
screen_cursor_mover_t screen_cursor_mover;
seams::slot_t<link_cursor_mover_t> cursor_mover(screen_cursor_mover);

struct centre_t {
    float x = 0, y = 0;
};

RECT sprite_rect(const CSprite* sprite)
{
    RECT r{0, 0, 0, 0};
    if (sprite->data && !sprite->animation_name.empty()) sprite->GetRect(&r);
    return r;
}

std::optional<centre_t> sprite_centre(const CSprite* sprite)
{
    const RECT r = sprite_rect(sprite);
    if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
    return centre_t{float(r.left + r.right) / 2, float(r.top + r.bottom) / 2};
}

centre_t plane_centre(const CLayer* p)
{
    return {p->x + (p->image_width / 2 - p->pivot_x) * p->scale_x,
            p->y + (p->image_height / 2 - p->pivot_y) * p->scale_y};
}

std::optional<centre_t> link_centre(const SpriteLink& link)
{
    if (const CSprite* sprite = FindLayerSprite(link.layer_name.c_str())) return sprite_centre(sprite);
    if (const CLayer* plane = FindLayerPlane(link.layer_name.c_str())) return plane_centre(plane);
    return std::nullopt;
}

const std::string* animation(const SpriteLink& link, int index)
{
    const auto it = link.animations.find(index);
    return it == link.animations.end() ? nullptr : &it->second;
}

const SpriteLink* link_of(const ISprite* sprite)
{
    for (const SpriteLink& link : links.links)
        if (FindLayerSprite(link.layer_name.c_str()) == sprite) return &link;
    return nullptr;
}

// End callbacks: a hover or unhover animation settles into its looping links.
bool settle(ISprite* sprite, int rest)
{
    sprite->end_callback = nullptr;
    sprite->end_user = nullptr;
    if (const SpriteLink* link = link_of(sprite))
        if (const std::string* name = animation(*link, rest)) sprite->SetAnimationByName(name->c_str(), 25, 0.0);
    return true;
}

bool hovered_end(ISprite* sprite, double, void*)
{
    return settle(sprite, 1);
}

bool unhovered_end(ISprite* sprite, double, void*)
{
    return settle(sprite, 0);
}

void release_busy()
{
    auto& busy = scenario().links_busy;
    if (busy > 0) --busy;
}

bool pressed_end(ISprite* sprite, double, void*)
{
    sprite->end_callback = nullptr;
    sprite->end_user = nullptr;
    release_busy();
    links.pressed = -1;
    return true;
}

bool link_callback(ISprite::end_callback_t callback)
{
    return callback == hovered_end || callback == unhovered_end || callback == pressed_end;
}

void set_factor(CLayer* plane, float factor)
{
    plane->colour_factor = factor;
    plane->flags |= plane_retransform;
}

// Hover (in) or unhover (out) every link of a group.
void hover_group(int code, bool in)
{
    for (const SpriteLink& link : links.links) {
        if (link.code != code) continue;
        if (CSprite* sprite = FindLayerSprite(link.layer_name.c_str())) {
            if (const std::string* once = animation(link, in ? 3 : 4)) {
                sprite->SetAnimationByName(once->c_str(), 9, 0.0);
                sprite->end_callback = in ? hovered_end : unhovered_end;
                sprite->end_user = nullptr;
            } else if (const std::string* rest = animation(link, in ? 1 : 0)) {
                sprite->SetAnimationByName(rest->c_str(), 25, 0.0);
            }
        } else if (CLayer* plane = FindLayerPlane(link.layer_name.c_str())) {
            set_factor(plane, in ? 3.0f : 0.5f);
        }
    }
}

void end_wait()
{
    links.links.clear();
    links.cancel_name.clear();
    links.active = 0;
    links.cancellable = false;
    links.focused = -1;
}

bool in_range(int index)
{
    return index >= 0 && index < int(links.links.size());
}

void record_link_choice(int index)
{
    if (replay_state().active) return;
    halvex::script::record_choice(index, std::int32_t(get_script_variable("Code")));
}

// Links' highlights are the layers named '_' and the link's name: the focused one vanishes,
// the others show and fade out after two seconds.
void refresh_highlights()
{
    for (std::size_t i = 0; i < links.links.size(); ++i) {
        CLayer* highlight = FindLayerPlane(("_" + links.links[i].layer_name).c_str());
        if (!highlight) continue;
        if (int(i) == links.focused) {
            highlight->colour &= 0x00FFFFFFu;
            highlight->actions.clear();
            highlight->flags |= plane_retransform;
            continue;
        }
        highlight->colour |= 0xFF000000u;
        LayerAction::value_t zero;
        zero.i = 0;
        std::vector<LayerAction> fade{MakeLayerAction(7, zero, zero, 2.0, 0), MakeLayerAction(4, zero, zero, 1.0, 0)};
        SetLayerActions(highlight, fade, 0);
        highlight->flags |= plane_retransform;
    }
}

void send_key(int key, LPARAM word)
{
    if (app::main_window) {
        SendMessageA(app::main_window, WM_KEYDOWN, WPARAM(key), word);
    } else if (CProcess* process = find_process_ptr("Script")) {
        process->Message(nullptr, WM_KEYDOWN, WPARAM(key), word);
    }
}

} // namespace

link_state_t& link_state()
{
    return links;
}

void set_link_cursor_mover(link_cursor_mover_t* mover)
{
    cursor_mover.install("set_link_cursor_mover", mover);
}

void ScriptCmdSetLink(const char* layer, int code, const char* const animations[5])
{
    CSprite* sprite = FindLayerSprite(layer);
    if (!sprite) return;
    SpriteLink link;
    link.layer_name = layer;
    link.code = code;
    for (int i = 0; i < 5 && animations[i] && *animations[i]; ++i)
        link.animations[i] = animations[i];
    links.active = 0;
    links.cancellable = false;
    const std::string rest = link.animations.count(0) ? link.animations[0] : std::string();
    links.links.push_back(std::move(link));
    sprite->SetAnimationByName(rest.c_str(), 25, 0.0);
}

void ScriptCmdStartLink(bool cancellable, const char* target, const char* label)
{
    MarkSavePoint();
    note_choice_reached();
    if (replaying_to_save_point()) {
        int index = 0;
        if (const choice_entry_t* record = next_replayed_choice("startlink")) {
            set_script_variable("Code", std::uint32_t(record->value));
            index = record->index;
        }
        // A replayed cancel of a cancellable wait keeps the links for the wait that follows.
        if (!(cancellable && index < 0)) ScriptCmdClearLinks();
        links.label.clear();
        links.focused = -1;
        links.active = 0;
        links.cancellable = false;
        return;
    }
    if (links.links.empty()) {
        // Nothing could end the wait: the script would hold for good.
        log_printf("ScriptCmdStartLink: error: no links to wait for (label \"%s\").", label ? label : "");
        return;
    }
    HideMessageWindow(true);
    SetContinueMarkerVisible(false);
    scenario().marker_flags &= ~2;
    ++links.generation;
    app::set_cursor_kind(1);
    if (app::shell_settings().CursorAutoMove && target && *target) {
        const LayerEntry* entry = FindLayer(target);
        const LayerAction* move = nullptr;
        if (entry && entry->sprite)
            for (const LayerAction& a : entry->sprite->actions)
                if (a.kind == 2 || a.kind == 3) {
                    move = &a;
                    break;
                }
        if (move) {
            cursor_mover->move({LONG(move->start1.f), LONG(move->start2.f)});
        } else if (const CSprite* sprite = FindLayerSprite(target)) {
            cursor_mover->move({LONG(sprite->position[0]), LONG(sprite->position[1])});
        }
    }
    links.focused = -1;
    links.active = 1;
    links.cancellable = cancellable;
    links.label = label ? label : "";
    // The script waits for the pick: the decision takes this back.
    ++scenario().links_busy;
}

void ScriptCmdClearLinks()
{
    for (const SpriteLink& link : links.links) {
        CSprite* sprite = FindLayerSprite(link.layer_name.c_str());
        if (!sprite || !link_callback(sprite->end_callback)) continue;
        if (sprite->end_callback == pressed_end) release_busy();
        sprite->end_callback = nullptr;
        sprite->end_user = nullptr;
    }
    links.links.clear();
}

void ForgetLinkSprite(CSprite* sprite)
{
    if (sprite->end_callback == pressed_end) release_busy();
    if (link_callback(sprite->end_callback)) sprite->end_callback = nullptr;
}

void DecideLink(int index)
{
    if (index < 0) {
        if (!links.cancellable) return;
        if (in_range(links.focused)) hover_group(links.links[links.focused].code, false);
        if (!links.cancel_name.empty())
            for (std::size_t i = 0; i < links.links.size(); ++i)
                if (names::equal(links.links[i].layer_name, links.cancel_name)) {
                    DecideLink(int(i));
                    return;
                }
        end_wait();
        play_interface_sound("se002");
        set_script_variable("Code", std::uint32_t(index));
        release_busy();
        record_link_choice(index);
        return;
    }
    if (!in_range(index)) return;
    const int code = links.links[index].code;
    int started = 0;
    for (const SpriteLink& link : links.links) {
        CSprite* sprite = FindLayerSprite(link.layer_name.c_str());
        if (!sprite) {
            if (CLayer* plane = FindLayerPlane(link.layer_name.c_str())) set_factor(plane, 0.5f);
            continue;
        }
        const std::string* press = animation(link, 2);
        if (link.code != code || !press || !sprite->SetAnimationByName(press->c_str(), 9, 0.0)) continue;
        sprite->end_callback = pressed_end;
        sprite->end_user = nullptr;
        ++scenario().links_busy;
        ++started;
    }
    links.pressed = started ? index : -1;
    set_script_variable("Code", std::uint32_t(code));
    end_wait();
    // The wait's own hold; the press animations hold the script until they end.
    release_busy();
    app::set_cursor_kind(0);
    play_interface_sound("se001");
    record_link_choice(index);
}

void HoverLinks(POINT cursor)
{
    int winner = -1;
    float best = std::numeric_limits<float>::max();
    bool plane_won = false;
    for (std::size_t i = 0; i < links.links.size() && !plane_won; ++i) {
        const SpriteLink& link = links.links[i];
        if (const CSprite* sprite = FindLayerSprite(link.layer_name.c_str())) {
            const RECT r = sprite_rect(sprite);
            if (cursor.x < r.left || cursor.x >= r.right || cursor.y < r.top || cursor.y >= r.bottom) continue;
            const float dx = float(cursor.x) - float(r.left + r.right) / 2;
            const float dy = float(cursor.y) - float(r.top + r.bottom) / 2;
            if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, winner = int(i);
        } else if (const CLayer* plane = FindLayerPlane(link.layer_name.c_str())) {
            const centre_t c = plane_centre(plane);
            const float hw = std::fabs(plane->image_width * plane->scale_x) / 2;
            const float hh = std::fabs(plane->image_height * plane->scale_y) / 2;
            if (std::fabs(float(cursor.x) - c.x) <= hw && std::fabs(float(cursor.y) - c.y) <= hh)
                winner = int(i), plane_won = true;
        }
    }
    const int old = links.focused;
    const auto group = [](int i) { return links.links[i].code; };
    if (in_range(old) && winner != old && (winner < 0 || group(winner) != group(old))) hover_group(group(old), false);
    if (winner >= 0) {
        if (!in_range(old) || group(winner) != group(old)) hover_group(group(winner), true);
        app::set_cursor_kind(2);
    }
    links.focused = winner;
    refresh_highlights();
}

void UnhoverLinks()
{
    if (!links.active || !in_range(links.focused)) return;
    hover_group(links.links[links.focused].code, false);
    links.focused = -1;
}

void RehoverLinksAtPointer()
{
    if (!links.active || in_range(links.focused) || app::cursor_state.state == 0 || !app::main_window) return;
    POINT p{0, 0};
    if (GetCursorPos(&p) && ScreenToClient(app::main_window, &p))
        PostMessageA(app::main_window, WM_MOUSEMOVE, 0, MAKELONG(WORD(p.x), WORD(p.y)));
}

void NavigateLinks(int key)
{
    const POINT cursor = scenario_mouse();
    centre_t start{float(cursor.x), float(cursor.y)};
    if (links.focused >= 1 && in_range(links.focused))
        if (const CSprite* sprite = FindLayerSprite(links.links[links.focused].layer_name.c_str()))
            if (const auto c = sprite_centre(sprite)) start = *c;
    const float ux = key == VK_LEFT ? -1.0f : key == VK_RIGHT ? 1.0f : 0.0f;
    const float uy = key == VK_UP ? -1.0f : key == VK_DOWN ? 1.0f : 0.0f;
    int winner = -1;
    float best = std::numeric_limits<float>::max();
    std::optional<centre_t> target;
    for (std::size_t i = 0; i < links.links.size(); ++i) {
        if (int(i) == links.focused) continue;
        const auto c = link_centre(links.links[i]);
        if (!c) continue;
        const float dx = c->x - start.x, dy = c->y - start.y;
        const float length2 = dx * dx + dy * dy;
        float score = length2;
        if (in_range(links.focused)) {
            if (dx * ux + dy * uy <= 0.0f) continue; // not in the key's direction
            const float along = (dx * ux + dy * uy) / std::sqrt(length2);
            score = (1.01f - along * along) * length2;
        }
        if (score < best) best = score, winner = int(i), target = c;
    }
    if (winner < 0) return;
    cursor_mover->move({LONG(std::lround(target->x)), LONG(std::lround(target->y))});
    app::set_cursor_kind(2);
}

void LinkPadKeys(double dt)
{
    if (links.links.empty()) return;
    links.pad_repeat = std::max(0.0, links.pad_repeat - dt);
    const auto& pad = di_application().pad_state;
    const LONG t = std::max<LONG>(1, pad.range * 9 / 10);
    int key = 0;
    if (pad_button_pressed(0) || pad_button_pressed(3))
        key = VK_RETURN;
    else if (pad_button_pressed(1))
        key = VK_SPACE;
    else if (pad.stick_y <= -t)
        key = VK_UP;
    else if (pad.stick_y >= t)
        key = VK_DOWN;
    else if (pad.stick_x <= -t)
        key = VK_LEFT;
    else if (pad.stick_x >= t)
        key = VK_RIGHT;
    if (key != links.pad_key) {
        links.pad_repeat = 0.0;
        links.pad_first = true;
    }
    if (key && (key != links.pad_key || links.pad_repeat == 0.0)) {
        const bool first = links.pad_first;
        links.pad_key = key;
        send_key(key, first ? 0x4001 : 1);
        const auto& delays = di_application().repeat;
        links.pad_repeat = first ? delays.first : delays.interval;
    }
    links.pad_first = links.pad_repeat == 0.0;
    links.pad_key = key;
}

bool LinkMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& s = scenario();
    const bool locked = s.flags[DisableInput] != 0;
    const bool open = links.active && !GetMessageLog().IsViewOpen();
    if (message == WM_LBUTTONDOWN || (message == WM_KEYDOWN && wparam == VK_RETURN)) {
        if (!locked && open && in_range(links.focused)) DecideLink(links.focused);
        return true;
    }
    if (message == WM_RBUTTONDOWN || (message == WM_KEYDOWN && (wparam == VK_ESCAPE || wparam == VK_SPACE))) {
        if (!locked && open && links.cancellable) DecideLink(-1);
        return true;
    }
    if (message == WM_KEYDOWN && wparam >= VK_LEFT && wparam <= VK_DOWN) {
        if (!locked) NavigateLinks(int(wparam));
        return true;
    }
    if (message == WM_MOUSEMOVE) {
        app::set_cursor_kind(1);
        if (open && !links.links.empty()) HoverLinks(POINT{short(LOWORD(lparam)), short(HIWORD(lparam))});
        return true;
    }
    return false;
}

} // namespace halvex::script
