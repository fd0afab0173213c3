#include "script/backlog/backlog_view.h"

#include "app/process.h"
#include "app/settings.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/input/di_application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "menu/classic/menu.h"
#include "platform/input/dinput.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/message/message_window.h"
#include "script/message/speaker_names.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"
#include "script/select/select_menu.h"
#include "script/stage/links.h"
#include "script/stage/stage_sound.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace halvex::script;

namespace {

std::unique_ptr<CBacklogView> view_holder;
bool bar_warned = false;

constexpr double fade_seconds = 0.2;

int count()
{
    return int(GetMessageLog().entries.size());
}

} // namespace

namespace halvex::script {

D3DFont* backlog_entry_font(const MessageLogEntry& entry)
{
    if (D3DFont* font = FindCachedFont(entry.font)) return font;
    D3DFont* font = nullptr;
    if (FAILED(D3D_CreateFont(entry.font, 0, &font)) || !font) return nullptr;
    AddCachedFont(font);
    return font;
}

void set_overlay_states(state_saver_t& states)
{
    states.save_fvf();
    states.save_texture(0);
    states.render(D3DRS_ALPHABLENDENABLE, 1);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.render(D3DRS_ALPHATESTENABLE, 0);
    states.render(D3DRS_ZENABLE, 0);
}

bool backlog_open_conditions()
{
    const auto& s = scenario();
    const CProcess* top = top_process();
    return s.page_click_wait && AllTextEntriesFired() && current_bank().state == 2 && top && top->name == "Script" &&
           !system_menu_open() && !s.flags[DisableInput] && !s.flags[DisableLog];
}

bool ToggleBacklog()
{
    const auto& s = scenario();
    const CProcess* top = top_process();
    auto& log = GetMessageLog();
    if (!top || top->name != "Script" || system_menu_open() || s.flags[DisableInput] || s.flags[DisableLog] ||
        log.entries.empty())
        return false;
    return DoMessageButton(2, !log.IsViewOpen());
}

} // namespace halvex::script

CBacklogView::CBacklogView()
{
    ClearFontCache();
}

CBacklogView::~CBacklogView()
{
    for (ISprite* mark : voice_marks)
        delete mark;
    if (bar.picture) bar.picture->Release();
    if (composed) composed->Release();
}

int CBacklogView::filled() const
{
    int n = 0;
    for (const MessageLogEntry* e : slots)
        n += e != nullptr;
    return n;
}

int CBacklogView::max_top() const
{
    return std::max(count() - slot_count, 0);
}

void CBacklogView::Fill()
{
    const auto& entries = GetMessageLog().entries;
    for (int i = 0; i < slot_count; ++i) {
        const std::size_t index = std::size_t(top + i);
        slots[i] = index < entries.size() ? &entries[index] : nullptr;
        if (slots[i]) backlog_entry_font(*slots[i]);
    }
    composed_current = false;
    highlight = std::clamp(highlight, 0, std::max(filled() - 1, 0));
    LayoutScrollBar();
}

void CBacklogView::LayoutScrollBar()
{
    if (count() <= slot_count) {
        bar.built = false;
        return;
    }
    if (!bar.picture) {
        const char* file = ResourcePath(resource_path_table, resource_kind::file, "frame4.png");
        const std::string path = file ? file : "";
        if (path.empty() || FAILED(D3D_LoadTexture(path.c_str(), &bar.picture))) bar.picture = nullptr;
        if (!bar.picture) return;
        bar.w = int(bar.picture->image_width);
        bar.h = int(bar.picture->image_height);
    }
    const RECT canvas = canvas_rect();
    const int length = backlog_track_length(bar.h);
    if (length <= 0) {
        // A frame picture too tall for the canvas leaves no track to divide by.
        if (!bar_warned) log_write_line("CBacklogView: warning: frame4 leaves no room for a scroll bar\r\n");
        bar_warned = true;
        bar.built = false;
        return;
    }
    const int hw = bar.w / 2, hh = bar.h / 2;
    bar.range = std::max(count() - slot_count, 1);
    bar.position = std::clamp(top, 0, bar.range);
    bar.track_start = int(canvas.top) + hh;
    bar.track_length = length;
    const LONG left = canvas.right - hw;
    bar.up = RECT{left, canvas.top, canvas.right, canvas.top + hh};
    bar.down = RECT{left, canvas.bottom - hh, canvas.right, canvas.bottom};
    int thumb_top = bar.track_start + bar.position * bar.track_length / bar.range;
    if (bar.drag != not_dragging)
        thumb_top = std::clamp(bar.grab_position + bar.drag, bar.track_start, bar.track_start + bar.track_length);
    bar.thumb = RECT{left, thumb_top - bar.h / 4, canvas.right, thumb_top + 3 * bar.h / 4};
    bar.track = RECT{left, canvas.top + bar.h / 4, canvas.right, canvas.bottom - bar.h / 4};
    bar.built = true;
}

namespace halvex::script {

RECT backlog_slot_rect(int slot)
{
    const RECT canvas = canvas_rect();
    const int h = int(canvas.bottom - canvas.top);
    const int top = int(canvas.top) + slot * h / CBacklogView::slot_count;
    return RECT{canvas.left, top, canvas.right, top + h / CBacklogView::slot_count};
}

int backlog_track_length(int picture_height)
{
    const RECT canvas = canvas_rect();
    return int(canvas.bottom - canvas.top) - 3 * (picture_height / 2);
}

CBacklogView* backlog_view()
{
    return view_holder.get();
}

void DestroyBacklogView()
{
    auto& log = GetMessageLog();
    log.view = nullptr;
    log.view_open = false;
    view_holder.reset();
}

void OpenBacklogView(bool oldest)
{
    auto& log = GetMessageLog();
    if (view_holder && log.view_open) return;
    DestroyBacklogView();
    auto& s = scenario();
    if (s.flags[MsgAutoMode] || s.flags[MsgSkipMode]) {
        s.wait_ms = 0;
        s.flags[MsgAutoMode] = 0;
        if (s.strict_state) s.strict_state = -1;
        s.strict_deadline = 0.0;
        if (!app::shell_settings().MsgSkipLowCancel) s.flags[MsgSkipMode] = s.flags[MsgSkipFlag] = 0;
        UpdateMessageButtonEnables();
        UpdateModeIndicator();
    }
    UnhoverLinks();
    view_holder = std::make_unique<CBacklogView>();
    CBacklogView& v = *view_holder;
    log.view = &v;
    log.view_open = true;
    v.top = oldest ? 0 : v.max_top();
    v.highlight = oldest ? 0 : CBacklogView::slot_count - 1;
    v.Fill();
    v.fade = advance_effects_on() ? fade_seconds : 0.0;
    s.input_block = 0.2;
    for (CMenu* m : menu_list())
        if (!(m->flags & CMenu::flag_hidden)) {
            m->flags |= CMenu::flag_hidden;
            v.hidden_menus.push_back(m);
        }
    for (int i = 0; i < 2; ++i) {
        MessageBank& bank = message_bank(i);
        v.hidden_banks[i] = bank.state == 2;
        if (v.hidden_banks[i]) bank.state = 0;
    }
    v.indicator_hidden = (s.marker_flags & 2) != 0;
    if (v.indicator_hidden) SetContinueMarkerVisible(false);
    if (app::shell_settings().VoiceSkip && VoicesPlaying()) StopAllVoices();
}

void CloseBacklogView()
{
    CBacklogView* v = view_holder.get();
    auto& log = GetMessageLog();
    if (!v || !log.view_open) return;
    log.view_open = false;
    auto& s = scenario();
    for (int i = 0; i < 2; ++i) {
        if (!v->hidden_banks[i]) continue;
        for (int j = 0; j < 2; ++j)
            if (message_bank(j).state == 1) message_bank(j).state = s.flags[MultiMsg] ? 2 : 0;
        message_bank(i).state = 2;
        s.ramp_timer = advance_effects_on() ? message_ramp_seconds : 0.0f;
    }
    if (v->indicator_hidden) SetContinueMarkerVisible(true);
    s.input_block = 0.2;
    v->fade = advance_effects_on() ? fade_seconds : 0.0;
    CMenu* last = nullptr;
    for (CMenu* m : v->hidden_menus)
        if (CMenu::listed(m)) {
            m->flags &= ~CMenu::flag_hidden;
            last = m;
        }
    v->hidden_menus.clear();
    if (last) last->SetFocus();
    ClearFontCache();
    RehoverLinksAtPointer();
    DI_PollInput();
}

void ScrollBacklogTo(int top)
{
    CBacklogView* v = view_holder.get();
    if (!v) return;
    top = std::clamp(top, 0, v->max_top());
    if (top == v->top) return;
    v->top = top;
    v->Fill();
}

bool ScrollBacklogUp(int kind)
{
    if (count() == 0) return false;
    auto& log = GetMessageLog();
    if (!log.IsViewOpen()) {
        if (backlog_open_conditions()) OpenBacklogView(kind == 3);
        return false;
    }
    CBacklogView& v = *view_holder;
    TrimFontCache();
    if (kind == 3) {
        v.top = 0;
        v.highlight = 0;
        v.Fill();
        play_interface_sound("se004");
        return true;
    }
    if (kind == 2) {
        const int before = v.top;
        ScrollBacklogTo(v.top - 3);
        if (v.top != before) return true;
    }
    for (int round = 0; round < (kind == 2 ? 3 : 1); ++round) {
        if ((kind == 1 && v.top > 0) || v.highlight == 0) {
            if (v.top == 0) return false;
            --v.top;
            v.Fill();
            return true;
        }
        --v.highlight;
        v.LayoutScrollBar();
    }
    play_interface_sound("se004");
    return true;
}

bool ScrollBacklogDown(int kind)
{
    auto& log = GetMessageLog();
    if (!log.IsViewOpen()) return false;
    CBacklogView& v = *view_holder;
    TrimFontCache();
    if (kind == 3) {
        const int top = v.max_top(), highlight = v.highlight, before = v.top;
        v.top = top;
        v.highlight = CBacklogView::slot_count - 1;
        v.Fill();
        if (v.top != before || v.highlight != highlight) {
            play_interface_sound("se004");
            return true;
        }
        kind = 2;
    }
    if (kind == 2) {
        const int before = v.top;
        ScrollBacklogTo(v.top + 3);
        if (v.top != before) return true;
    }
    for (int round = 0; round < (kind == 2 ? 3 : 1); ++round) {
        const int next = v.highlight + 1;
        const bool at_last = next >= CBacklogView::slot_count || !v.slots[next];
        if ((kind == 1 && v.top < v.max_top()) || at_last) {
            if (v.top < v.max_top()) {
                ++v.top;
                v.Fill();
                return true;
            }
            if (round == 0) CloseBacklogView();
            return false;
        }
        v.highlight = next;
        v.LayoutScrollBar();
    }
    play_interface_sound("se004");
    return true;
}

} // namespace halvex::script

bool CMessageLog::CanReplayVoice(int slot) const
{
    const CBacklogView* v = view_holder.get();
    if (!IsViewOpen() || !v || system_menu_open() || halvex::sound::voice_level() <= 0) return false;
    if (slot < 0 || slot >= CBacklogView::slot_count || !v->slots[slot]) return false;
    for (const std::string& voice : v->slots[slot]->voice)
        if (!voice.empty() && VoiceVolumeFor(voice.c_str(), false) > 0) return true;
    return false;
}
