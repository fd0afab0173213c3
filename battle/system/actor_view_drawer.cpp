#include "battle/system/actor_view_drawer.h"

#include "battle/floor/floor.h"
#include "battle/system/interface.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace halvex::battle {

namespace {
// Footprints are 1 to 3 cells on a side; a wild value must not place marks far away.
constexpr std::int32_t largest_size = 4;
} // namespace

actor_view_drawer_t::actor_view_drawer_t(const Interface::actor_view_t& view, const stratum::floor_slot_t& slot)
    : view_(view), slot_(slot)
{
    // Nearest of all: drawn after the field and every other scene node.
    set_depth_key(-HUGE_VALF);
}

actor_view_drawer_t::~actor_view_drawer_t()
{
    if (font_) font_->Release();
}

void actor_view_drawer_t::render(const render::pass_context_t& pass)
{
    if (pass.pass != 0) return;
    D3DApplication* app = d3d_application();
    if (!app || !app->device) return;
    draw_marks();
    draw_log();
}

bool actor_view_drawer_t::ensure_font()
{
    // 22 pixels on the 720-line canvas, never below a readable 12.
    const int size = std::clamp(int(scene_camera.viewport.Height) / 32, 12, 48);
    if (size != font_size_ && font_) {
        font_->Release();
        font_ = nullptr;
    }
    font_size_ = size;
    if (!font_ && FAILED(D3D_CreateFont(gothic_font_description(size), 0, &font_))) font_ = nullptr;
    return font_ != nullptr;
}

std::string actor_view_drawer_t::marks_text(const Interface::actor_view_unit_t& unit)
{
    std::string text;
    char id[16];
    for (const std::int32_t mark : unit.conditions) {
        std::snprintf(id, sizeof id, "%X", unsigned(mark));
        text += (text.empty() ? "" : " ") + std::string(id);
    }
    return text;
}

void actor_view_drawer_t::draw_text(const char* text, float x, float y)
{
    float edge[16];
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) edge[n++] = x + float(dx), edge[n++] = y + float(dy);
    // Battle lines carry colour spans and icons: the edge reads them too, in black, so that
    // its glyphs lie where the text's do.
    D3DFont::draw_params_t edge_pass;
    edge_pass.text = text;
    edge_pass.offsets = edge;
    edge_pass.offset_count = 8;
    edge_pass.colour = 0xff000000u;
    edge_pass.flags = font_colour_tags | font_single_colour;
    font_->Draw(edge_pass);
    D3DFont::draw_params_t text_pass;
    text_pass.text = text;
    text_pass.x = x;
    text_pass.y = y;
    text_pass.colour = 0xffffffffu;
    text_pass.flags = font_colour_tags;
    font_->Draw(text_pass);
}

void actor_view_drawer_t::draw_marks()
{
    if (!slot_.floor || !slot_.floor->map) return;
    for (const Interface::actor_view_unit_t& unit : view_.units()) {
        if (unit.conditions.empty() || unit.x == INT_MIN || unit.z == INT_MIN || !ensure_font()) continue;
        // Below the lowest corner of the box on the screen, from its left edge.
        const float size = float(std::clamp(unit.size, 1, largest_size));
        float left = HUGE_VALF, bottom = -HUGE_VALF;
        for (const float dz : {0.0f, size})
            for (const float dx : {0.0f, size}) {
                const D3DXVECTOR3 world = stratum::grid_to_world({float(unit.x) + dx, float(unit.z) + dz});
                D3DXVECTOR3 screen;
                D3DXVec3Project(&screen, &world, &scene_camera.viewport, &scene_camera.projection, &scene_camera.view,
                                nullptr);
                left = std::min(left, screen.x), bottom = std::max(bottom, screen.y);
            }
        if (!std::isfinite(left) || !std::isfinite(bottom)) continue;
        const std::string text = marks_text(unit);
        draw_text(text.c_str(), left, bottom + 2.0f);
    }
}

void actor_view_drawer_t::draw_log()
{
    const auto& lines = view_.log_lines();
    if (lines.empty() || !ensure_font()) return;
    const D3DVIEWPORT9& viewport = scene_camera.viewport;
    const int size = font_size_;
    const std::size_t first = lines.size() > shown_log_lines ? lines.size() - shown_log_lines : 0;
    const float x = float(viewport.X) + float(size) / 2, line_height = float(size) * 1.25f;
    float y = float(viewport.Y) + float(size) / 2;
    for (std::size_t i = first; i < lines.size(); ++i, y += line_height)
        draw_text(lines[i].c_str(), x, y);
}

} // namespace halvex::battle
