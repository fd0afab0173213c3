#include "battle/system/actor_view_drawer.h"

#include "battle/floor/floor.h"
#include "battle/system/interface.h"
#include "core/draw/node.h"
#include "core/has_3d.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace halvex::battle {

namespace {
constexpr std::uint32_t player_colour = 0xff40ffffu;
constexpr std::uint32_t ally_colour = 0xff60ff60u;
constexpr std::uint32_t other_colour = 0xffffb040u;
constexpr std::uint32_t lost_colour = 0xffff3030u;
// Footprints are 1 to 3 cells on a side; a wild value must not make millions of outlines.
constexpr std::int32_t largest_size = 4;

// Quarters of HP lost, 0 to 4.
int lost_quarters(double hp, double max_hp)
{
    if (!std::isfinite(hp) || !std::isfinite(max_hp) || max_hp <= 0) return 0;
    const double lost = std::clamp(1.0 - hp / max_hp, 0.0, 1.0);
    return int(std::ceil(lost * 4.0));
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, int quarters)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xffu, cb = (b >> shift) & 0xffu;
        out |= ((ca * std::uint32_t(4 - quarters) + cb * std::uint32_t(quarters)) / 4u) << shift;
    }
    return out;
}

void draw_shape(stratum::implement_t::base_line_t& shape)
{
    draw::state_t state;
    shape.prepare(state);
    shape.far_drawer()->draw(state);
    shape.near_drawer()->draw(state);
}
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

std::uint32_t actor_view_drawer_t::unit_colour(const Interface::actor_view_unit_t& unit)
{
    const std::uint32_t side = unit.is_player ? player_colour : unit.ally ? ally_colour : other_colour;
    return mix(side, lost_colour, lost_quarters(unit.hp, unit.max_hp));
}

std::vector<stratum::grid_point_t> actor_view_drawer_t::unit_cells(const Interface::actor_view_unit_t& unit)
{
    if (unit.x == INT_MIN || unit.z == INT_MIN) return {};
    const std::int32_t size = std::clamp(unit.size, 1, largest_size);
    std::vector<stratum::grid_point_t> cells;
    for (std::int32_t dz = 0; dz < size; ++dz)
        for (std::int32_t dx = 0; dx < size; ++dx)
            cells.push_back({unit.x + dx, unit.z + dz});
    return cells;
}

stratum::grid_point_t actor_view_drawer_t::facing_cell(const Interface::actor_view_unit_t& unit)
{
    const std::int32_t far = std::clamp(unit.size, 1, largest_size) - 1;
    const stratum::grid_offset_t step = stratum::dir_offset(std::uint32_t(unit.dir));
    return {step.dx > 0 ? unit.x + far : unit.x, step.dz > 0 ? unit.z + far : unit.z};
}

void actor_view_drawer_t::sync()
{
    stratum::floor_t* floor = slot_.floor;
    if (synced_ && floor == synced_floor_ && view_.revision() == synced_revision_) return;
    synced_ = true;
    synced_floor_ = floor;
    synced_revision_ = view_.revision();
    shapes_.clear();
    if (!floor || !floor->map) return;
    for (const Interface::actor_view_unit_t& unit : view_.units()) {
        std::vector<stratum::grid_point_t> cells = unit_cells(unit);
        if (cells.empty()) continue;
        const std::uint32_t colour = unit_colour(unit);
        unit_shapes_t shapes;
        shapes.outline = floor->find_drawer(colour, cells);
        // Fainter than the outline, so that the unit's own square stands out of its ray.
        if (unit.dir >= 0 && unit.dir < 8)
            shapes.facing = floor->make_ray((colour & 0x00ffffffu) | 0x58000000u, unit.dir, facing_cell(unit));
        shapes_.push_back(std::move(shapes));
    }
}

void actor_view_drawer_t::render(const render::pass_context_t& pass)
{
    if (pass.pass != 0) return;
    D3DApplication* app = d3d_application();
    if (!app || !app->device) return;
    // The field has set the scene camera for this frame; the outlines project with it.
    const D3DXVECTOR3& eye = scene_camera.eye;
    core::refresh_current_camera(scene_camera.viewport, scene_camera.view_projection, {eye.x, eye.y, eye.z});
    sync();
    for (const unit_shapes_t& s : shapes_) {
        if (s.facing) draw_shape(*s.facing);
        draw_shape(*s.outline);
    }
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
