#include "script/message/message_window.h"

#include "app/settings.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "graphics/plane/plane.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/scenario/scenario_state.h"

#include <cmath>

namespace halvex::script {

namespace {

// The ramp value for a bank's own state.
float ramp_for(const MessageBank& bank)
{
    const float t = scenario().ramp_timer / message_ramp_seconds;
    return bank.state == 2 ? t : 1.0f - t;
}

int ramp_alpha(float x)
{
    return 255 - int(x * 255.0f);
}

D3DCOLOR window_colour_at(int v)
{
    const D3DCOLOR colour = app::shell_settings().WndColor;
    const DWORD alpha = (colour >> 24) * DWORD(v) / 255;
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

void set_vertex_colours(D3DPlane* plane, D3DCOLOR colour)
{
    plane->colour = colour;
    plane->flags |= plane_retransform;
}

void update_plane(D3DPlane* plane)
{
    if (!plane || !plane->update_callback) return;
    plane->Update();
}

} // namespace

float message_ramp_value()
{
    return ramp_for(current_bank());
}

void SetFacePortrait(const char* name)
{
    MessageBank& bank = current_bank();
    if (bank.face) bank.face->Release();
    bank.face = nullptr;
    if (!name || name[0] == '*') return;
    const char* path = ResourcePath(resource_path_table, 18, halvex::format("face\\%s", name).c_str());
    const bool right = scenario().flags[FaceRight] != 0;
    auto* plane = new D3DPlane;
    if (!path || FAILED(plane->LoadTexture(path, right ? plane_mirror_u : 0))) {
        plane->Release();
        return;
    }
    const float scale = float(canvas_scale());
    const RECT canvas = canvas_rect();
    plane->scale_x = plane->scale_y = scale;
    plane->filter = scale == 1.0f ? 1 : 2;
    bank.face_side = right ? 1 : 0;
    plane->pivot_x = right ? plane->image_width : 0.0f;
    plane->pivot_y = plane->image_height;
    plane->x = float(right ? canvas.right : canvas.left);
    plane->y = float(bank.origin_y);
    plane->update_callback = FacePlaneRamp;
    plane->update_user = DWORD(current_bank_index());
    bank.face = plane;
    auto& log = GetMessageLog();
    if (!log.IsViewOpen()) log.current.face = name;
}

void FacePlaneRamp(D3DPlane* plane, DWORD bank_index)
{
    const MessageBank& bank = message_bank(int(bank_index));
    const float x = ramp_for(bank);
    const RECT canvas = canvas_rect();
    const float scale = float(canvas_scale());
    set_vertex_colours(plane, (plane->colour & 0x00FFFFFFu) | (DWORD(ramp_alpha(x)) << 24));
    plane->x =
        bank.face_side ? canvas.right + plane->image_width * x * scale : canvas.left - plane->image_width * x * scale;
    plane->y = float(bank.origin_y);
    plane->z = 0.0f;
    plane->flags |= plane_retransform;
}

void MessagePlaneRamp(D3DPlane* plane, DWORD role)
{
    // Text planes follow the current bank's ramp, as the window draws one bank at a time.
    const float x = message_ramp_value();
    const int v = ramp_alpha(x);
    if (role == 5) {
        set_vertex_colours(plane, window_colour_at(v));
        return;
    }
    const float drift = role == 0 ? -4.0f * x : 4.0f * x;
    plane->pivot_x = plane->pivot_y = drift;
    set_vertex_colours(plane, D3DCOLOR(0xFF000000u | DWORD(v) << 16 | DWORD(v) << 8 | DWORD(v)));
}

void RefreshMessagePlanes()
{
    for (int i = 0; i < 2; ++i) {
        MessageBank& bank = message_bank(i);
        for (D3DPlane* plane : {bank.background, bank.shadow, bank.mask, bank.word})
            update_plane(plane);
    }
}

void ApplyWindowColour()
{
    const int v = ramp_alpha(message_ramp_value());
    for (int i = 0; i < 2; ++i)
        if (D3DPlane* plane = message_bank(i).background) set_vertex_colours(plane, window_colour_at(v));
}

void HideMessageWindow(bool immediate)
{
    MessageBank& a = message_bank(0);
    MessageBank& b = message_bank(1);
    if (scenario().flags[MultiMsg]) {
        if (current_bank().state == 2) {
            for (MessageBank* bank : {&a, &b})
                bank->state = bank->state == 2 ? 1 : 0;
        } else {
            for (MessageBank* bank : {&a, &b})
                if (bank->state == 2) bank->state = 1;
        }
    } else {
        a.state = b.state = 0;
    }
    if (immediate || !advance_effects_on()) {
        scenario().ramp_timer = 0.0f;
        if (immediate) RefreshMessagePlanes();
    } else {
        scenario().ramp_timer = message_ramp_seconds;
    }
}

void ShowMessageWindow()
{
    const bool multi = scenario().flags[MultiMsg] != 0;
    for (int i = 0; i < 2; ++i) {
        MessageBank& bank = message_bank(i);
        if (bank.state == 1) bank.state = multi ? 2 : 0;
    }
    current_bank().state = 2;
    scenario().ramp_timer = advance_effects_on() ? message_ramp_seconds : 0.0f;
}

void ShowMessageWindowNow()
{
    ShowMessageWindow();
    scenario().ramp_timer = 0.0f;
    RefreshMessagePlanes();
}

} // namespace halvex::script
