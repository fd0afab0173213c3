// The scenario process's drawing: the message windows of both banks with their background,
// frame, face, buttons and text planes, and the continue marker with its mode animations.
#include "app/process.h"
#include "app/settings.h"
#include "base/file.h"
#include "base/name.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/field/field_warm_up.h"
#include "graphics/plane/plane.h"
#include "graphics/state/hidden_draw.h"
#include "graphics/texture/texture.h"
#include "platform/win32/time.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/message/message_window.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/scene.h"
#include "script/viewer/variable_viewer.h"
#include "sprite/puppet/sprite_holder.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <cmath>

namespace halvex::script {

const char* const continue_glyph = "\x81\xA5"; // "▼"

namespace {

int dibo_known = -1;

IDirect3DDevice9* device()
{
    return d3d_application() ? d3d_application()->device : nullptr;
}

// The window fade of a bank: 0 shown, 1 hidden.
float bank_fade(const MessageBank& bank)
{
    const float t = scenario().ramp_timer / message_ramp_seconds;
    return bank.state == 2 ? t : 1.0f - t;
}

void prepare_background(MessageBank& bank, int index, float fade)
{
    const std::string name = bank.background_name.empty() ? "MsgBack.png" : bank.background_name;
    if (name[0] == '*') {
        if (bank.background) bank.background->Release();
        bank.background = nullptr;
        return;
    }
    if (!bank.background) {
        bank.background = new D3DPlane;
        if (EnsureMessageFrame()) {
            if (const char* path = ResourcePath(resource_path_table, 6, name.c_str()))
                bank.background->LoadTexture(path);
        }
        ReleasePreloadedMessagePictures();
    }
    D3DPlane* plane = bank.background;
    if (!plane->texture) return;
    const RECT canvas = canvas_rect();
    const double scale = canvas_scale();
    const D3DCOLOR colour = app::shell_settings().WndColor;
    const DWORD alpha = (colour >> 24) * DWORD(255 - int(255 * fade)) / 255;
    plane->colour = (colour & 0x00FFFFFFu) | alpha << 24;
    if (bank.points[3].x >= 0 || bank.points[3].y >= 0) {
        plane->x = float(bank.points[3].x), plane->y = float(bank.points[3].y);
    } else {
        const int L = message_line_height();
        const int M = int(1.45 * L);
        const int B = index == 0 ? int(canvas.bottom) : int(canvas.top) + M / 2 + 4 * M - L / 2 + 3 * L;
        plane->x = float(canvas.left);
        plane->y = float(B - int(plane->image_height * scale));
    }
    plane->scale_x = plane->scale_y = float(scale);
    plane->update_callback = MessagePlaneRamp;
    plane->update_user = 5;
    if (scale != 1.0) plane->filter = 2;
    plane->flags |= plane_retransform;
}

void draw_text_planes(MessageBank& bank, bool current)
{
    IDirect3DDevice9* d = device();
    const DWORD filter = scenario().ramp_timer != 0.0f ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    if (d) {
        d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    }
    const D3DCOLOR word_colour = bank.word ? bank.word->colour : 0;
    for (D3DPlane* plane : {bank.shadow, bank.mask, bank.word}) {
        if (!plane) continue;
        plane->Update();
        if (plane == bank.word && !current)
            plane->colour = (plane->colour & 0xFF000000u) | ((plane->colour >> 1) & 0x007F7F7Fu);
        const float x = plane->x, y = plane->y, z = plane->z;
        if (scenario().free_position) {
            const int lh = message_line_height();
            const int q = int(0.25 * canvas_scale());
            const RECT canvas = canvas_rect();
            const float X = float(int(scenario().free_x * canvas_scale() + canvas.left) - q);
            const float Y = float(int(scenario().free_y * canvas_scale() + canvas.top) - (4 * lh) / 9 - q);
            plane->x = plane == bank.shadow ? X + 2 : X;
            plane->y = plane == bank.shadow ? Y + 2 : Y;
            plane->z = 0;
        }
        plane->flags |= plane_retransform;
        plane->Draw(true);
        plane->x = x, plane->y = y, plane->z = z;
        plane->flags |= plane_retransform;
    }
    if (bank.word && !current) bank.word->colour = word_colour;
    if (bank.state == 2 && current) GetMessageLog().Commit();
}

} // namespace

void DrawScenarioBackdrop()
{
    if (IDirect3DDevice9* d = device())
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, scenario().background_colour, 1.0f, 0);
    auto& stack = process_stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->name == "Script" || (*it)->name == "SystemMenu") continue;
        if ((*it)->visible) (*it)->Draw();
        break;
    }
}

void CreateContinueMarker()
{
    auto& s = scenario();
    s.marker_flags = 3;
    if (!s.marker_enabled || s.marker_glyph) return;
    if (dibo_known < 0) {
        const char* path = ResourcePath(resource_path_table, 6, "dibo");
        dibo_known = path && FileExists(path) ? 1 : 0;
    }
    if (!dibo_known) return;
    ReleaseContinueMarker();
    s.marker_flags = 3;
    s.marker = ISprite::Create("dibo", 1);
    if (!s.marker) return;
    const MessageBank& bank = current_bank();
    const float scale = float(canvas_scale());
    s.marker->position[0] = float(bank.points[0].x);
    s.marker->position[1] = float(bank.points[0].y);
    s.marker->position[2] = 1.0f;
    s.marker->scale[0] = s.marker->scale[1] = s.marker->scale[2] = scale;
    s.marker->filter = scale == 1.0f ? 1 : 2;
    s.marker->SetAnimationByName("STANDARD", 24, 0.0);
}

void ReleaseContinueMarker()
{
    auto& s = scenario();
    s.marker_flags = 0;
    delete s.marker;
    s.marker = nullptr;
}

void SetContinueMarkerVisible(bool visible)
{
    auto& s = scenario();
    if (s.marker) {
        if (visible)
            s.marker->flags |= ISprite::flag_auto_draw;
        else
            s.marker->flags &= ~ISprite::flag_auto_draw;
    }
    if (visible)
        s.marker_flags |= 2;
    else
        s.marker_flags &= ~2;
}

namespace {

bool marker_playing(const char* name)
{
    const ISprite* m = scenario().marker;
    return m && halvex::names::equal(m->animation_name, name);
}

bool play_standard(ISprite* sprite, double, void*)
{
    sprite->SetAnimationByName("STANDARD", 24 | (sprite->flags & ISprite::flag_auto_draw), 0.0);
    sprite->end_callback = nullptr;
    return true;
}

bool play_mode_loop(ISprite* sprite, double, void*)
{
    const char* name = scenario().marker_began_auto ? "AUTO" : "SKIP";
    sprite->SetAnimationByName(name, 24 | (sprite->flags & ISprite::flag_auto_draw), 0.0);
    sprite->end_callback = nullptr;
    return true;
}

} // namespace

void BeginModeIndicator()
{
    auto& s = scenario();
    ISprite* m = s.marker;
    if (!m || !(m->flags & ISprite::flag_auto_draw)) return;
    const bool autom = s.flags[MsgAutoMode] != 0;
    if (marker_playing(autom ? "AUTO" : "SKIP") || marker_playing(autom ? "AUTO_BEGIN" : "SKIP_BEGIN")) return;
    s.marker_began_auto = autom;
    m->SetAnimationByName(autom ? "AUTO_BEGIN" : "SKIP_BEGIN", 25, 0.0);
    m->end_callback = play_mode_loop;
    m->flags |= ISprite::flag_auto_draw;
    s.marker_auto_seen = autom;
}

void EndModeIndicator()
{
    auto& s = scenario();
    ISprite* m = s.marker;
    if (!m || !(m->flags & ISprite::flag_auto_draw)) return;
    if (marker_playing(s.marker_began_auto ? "AUTO_END" : "SKIP_END") || marker_playing("STANDARD")) return;
    if (!m->animation_name.empty()) {
        m->SetAnimationByName(s.marker_began_auto ? "AUTO_END" : "SKIP_END", 25, 0.0);
        m->end_callback = play_standard;
    } else {
        m->SetAnimationByName("STANDARD", 25, 0.0);
        m->end_callback = nullptr;
    }
    m->flags |= ISprite::flag_auto_draw;
    s.marker_auto_seen = s.flags[MsgAutoMode] != 0;
}

void UpdateModeIndicator()
{
    const auto& s = scenario();
    if (s.flags[MsgAutoMode] || s.flags[MsgSkipFlag])
        BeginModeIndicator();
    else
        EndModeIndicator();
}

void DrawContinueMarker()
{
    auto& s = scenario();
    if (s.marker_enabled && !s.marker_glyph) {
        if (!s.marker) CreateContinueMarker();
    } else if (s.marker) {
        delete s.marker;
        s.marker = nullptr;
    }
    if (!s.marker_enabled) return;
    const MessageBank& bank = current_bank();
    const int L = int(1.1 * message_font_size());
    int x = bank.points[0].x, y = bank.points[0].y;
    if (s.marker_follows && !SkipKeyState()) {
        const RECT canvas = canvas_rect();
        const float px = bank.word ? bank.word->x : float(canvas.left);
        const float py = bank.word ? bank.word->y : float(canvas.top);
        x = int(s.marker_anchor.x + px);
        y = int(s.marker_anchor.y + py);
        if (s.marker) y += int(0.35 * L);
    }
    if (bank.face && bank.face_side != 0) x -= 3 * L;
    if (s.marker) {
        s.marker->position[0] = float(x);
        s.marker->position[1] = float(y);
        s.marker->position[2] = 1.0f;
        if (s.marker->flags & ISprite::flag_auto_draw) s.marker->Draw(true);
        return;
    }
    if (!(s.marker_flags & 2) || !bank.font) return;
    const double t = double(timeGetTime());
    const int bob = int(4 * std::fabs(std::sin(t / 333.0)) * canvas_scale());
    D3DFont::draw_params_t p;
    p.text = continue_glyph;
    p.x = float(x - L / 2);
    p.y = float(y - L + bob);
    p.colour = 0xFFFFFFFF;
    bank.font->Draw(p);
}

void WarmUpSceneDraws()
{
    hidden_draw_t hidden;
    IDirect3DDevice9* d = hidden.device();
    if (!d) return;
    ApplyScenarioDrawStates(d);
    graphic::apply_warm_up_scene_states(d);
    graphic::warm_up_field_draws(d);
    puppet::warm_up_puppet_draws();
}

} // namespace halvex::script

using namespace halvex::script;

namespace {

// Each whole interval that passed captures the scene (drawn just now) into the layer again,
// at the layer's priority; a layer that is gone ends the refresh.
void refresh_periodic_capture()
{
    auto& c = scenario().capture;
    if (c.interval <= 0.0) return;
    CLayer* plane = FindLayerPlane(c.layer.c_str());
    const LayerEntry* entry = plane ? FindLayerEntry(plane) : nullptr;
    if (!entry) {
        c.interval = 0.0;
        return;
    }
    if (c.elapsed < c.interval) return;
    c.elapsed = std::fmod(c.elapsed, c.interval);
    const int priority = entry->priority;
    CaptureLayer(c.layer.c_str(), priority);
}

} // namespace

void halvex::script::ApplyScenarioDrawStates(IDirect3DDevice9* d)
{
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

bool CScriptProcess::Draw()
{
    auto& s = scenario();
    IDirect3DDevice9* d = device();
    D3D_SetRenderTarget(nullptr);
    DrawScenarioScene(1.0f);
    refresh_periodic_capture();
    DrawBacklogView();
    UpdateMessageButtonEnables();
    UpdateModeIndicator();
    if (d) ApplyScenarioDrawStates(d);
    const int current = current_bank_index();
    const bool multi = s.flags[MultiMsg] != 0;
    bool drawn[2] = {false, false};
    bool frame_drawn = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int index = pass == 0 ? 1 - current : current;
        s.flags[MsgUpper] = index;
        MessageBank& bank = current_bank();
        const float fade = bank_fade(bank);
        prepare_background(bank, index, fade);
        if (!((multi || bank.line_count > 0) && bank.text_texture)) continue;
        drawn[index] = !multi;
        if (bank.background && bank.background->texture) {
            bank.background->Update();
            bank.background->Draw(true);
        }
        if (EnsureMessageFrame()) {
            const int alpha = std::clamp(int(255 * (1.0f - fade)), 0, 255);
            if (!(alpha == 0 && multi)) {
                bank.frame->colour = (bank.frame->colour & 0x00FFFFFFu) | std::uint32_t(alpha) << 24;
                bank.frame->Draw(true);
                frame_drawn = true;
                drawn[index] = true;
            }
        }
    }
    s.flags[MsgUpper] = current;
    for (int pass = 0; pass < 2; ++pass) {
        const int index = pass == 0 ? 1 - current : current;
        MessageBank& bank = message_bank(index);
        if (!drawn[index] || !bank.face) continue;
        s.flags[MsgUpper] = index;
        bank.face->Update();
        bank.face->flags |= plane_retransform;
        bank.face->Draw(true);
    }
    s.flags[MsgUpper] = current;
    if (frame_drawn) DrawMessageButtons(int((1.0f - bank_fade(current_bank())) * 255));
    for (int pass = 0; pass < 2; ++pass) {
        const int index = pass == 0 ? 1 - current : current;
        if (!drawn[index] || !message_bank(index).text_texture) continue;
        s.flags[MsgUpper] = index;
        draw_text_planes(message_bank(index), index == current);
    }
    s.flags[MsgUpper] = current;
    if (d) {
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    DrawContinueMarker();
    DrawVariableViewer();
    return true;
}
