#include "interface/radar/radar.h"

#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/floor/floor.h"
#include "core/core.h"
#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "interface/implement.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

using quad_t = std::array<std::pair<float, float>, 4>;
// The atlas' quadrants: the ping ring, then three marker shapes.
constexpr quad_t ring_quad{{{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}}};
constexpr quad_t top_right{{{0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}}};
constexpr quad_t bottom_left{{{0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}}};
constexpr quad_t bottom_right{{{0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}}};

constexpr std::int32_t unlimited = radar_style_t::unlimited;
constexpr radar_style_t styles[radar_t::display_classes] = {
    {0, 0.0f, 0, nullptr, false}, // class 0 is never drawn
    {0xff00ff00, 1.25f, 4, &top_right, false},
    {0xffffc000, 0.75f, 0, &bottom_left, false},
    {0xff00ff00, 0.75f, 0, &bottom_left, false},
    {0xff00ff00, 0.75f, 0, &bottom_right, false},
    {0x60ff8000, 0.75f, 0, &top_right, false},
    {0xffff8000, 0.75f, 0, &top_right, false},
    {0xffff0000, 0.75f, 0, &top_right, false},
    {0xffff0000, 0.75f, unlimited, &top_right, false},
    {0xffff0000, 0.75f, 0, &top_right, false},
    {0xffff0000, 2.0f, 0, &top_right, false},
    {0xffff0000, 3.0f, 0, &top_right, false},
    {0xffffffff, 0.75f, 0, &top_right, false},
    {0xffffffff, 1.25f, 4, &top_right, true},
};

std::int32_t display_class_of(const std::weak_ptr<actor_t>& actor)
{
    const auto live = actor.lock();
    return live ? live->marker.display_class : 0;
}

// The point at which the map shows the actor: the newest live hug position, else where the
// actor is drawn.
core::vec3_t marker_point(actor_t& actor)
{
    return actor.marker_position().second;
}

// Whether a radar-hide token still lives; expired ones are dropped from the back until the
// first live one.
bool radar_hidden(marker_t& marker)
{
    auto& tokens = marker.radar_hide_tokens;
    while (!tokens.empty() && tokens.back().expired())
        tokens.pop_back();
    return !tokens.empty();
}

ROGUE::CRogueMap* floor_map(const implement_t* implement)
{
    if (!implement || !implement->floor_holder || !implement->floor_holder->floor) return nullptr;
    return implement->floor_holder->floor->map.get();
}

std::uint32_t with_alpha(std::uint32_t colour, int alpha)
{
    return std::uint32_t(std::clamp(alpha, 0, 255)) << 24 | (colour & 0x00ffffffu);
}

} // namespace

const radar_style_t* radar_style(std::int32_t display_class)
{
    if (display_class < 1 || display_class >= radar_t::display_classes) return nullptr;
    return &styles[display_class];
}

bool radar_kind_less(const std::weak_ptr<actor_t>& a, const std::weak_ptr<actor_t>& b)
{
    return display_class_of(a) < display_class_of(b);
}

radar_t::radar_t(implement_t* implement) : draw::node_t(draw_key), advancer::node_t(0), implement_(implement)
{
    bt_config_ensure_loaded();
    corner_zoom_ = bt_config_get_float(73, 5.0f);
    full_fill_fraction_ = bt_config_get_float(74, 0.75f);
    full_zoom_cap_ = bt_config_get_float(75, 8.0f);
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, "battle\\radar");
    if (path) texture_ = graphic::make_file_texture(path);
}

radar_t::~radar_t() = default;

void radar_t::set_mode(std::int32_t mode)
{
    if (mode == 0) mode = corner;
    if (mode == mode_) return;
    const std::int32_t old = mode_;
    mode_ = mode;
    ROGUE::CRogueMap* map = floor_map(implement_);
    if (mode == corner) {
        zoom_ = corner_zoom_;
    } else if (mode == full) {
        float z = full_zoom_cap_;
        if (map && map->tile_width > 0 && map->tile_height > 0)
            z = std::min({1280.0f / float(map->tile_width) * full_fill_fraction_,
                          720.0f / float(map->tile_height) * full_fill_fraction_, full_zoom_cap_});
        zoom_ = std::nearbyint(z);
    }
    if (old == off && map) map->UpdateRadarMap();
}

void radar_t::reset_pings(std::int32_t display_class)
{
    if (display_class >= 0 && display_class < display_classes) ping_counts_[std::size_t(display_class)] = 0;
}

std::int32_t radar_t::ping_count(std::int32_t display_class) const
{
    if (display_class < 0 || display_class >= display_classes) return 0;
    return ping_counts_[std::size_t(display_class)];
}

void radar_t::advance(const advancer::input_gate_t& gate)
{
    if (hidden || !gate.advancing) return;
    ping_timer_ += gate.dt;
    for (radar_ping_t& ping : pings_)
        ping.age += gate.dt;
    clock_ += gate.dt;
}

void radar_t::draw(draw::state_t&)
{
    if (hidden || mode_ == off) return;
    const bool centred = mode_ == full;
    const float s = float(display_scale);
    float w = 0.0f, h = 0.0f;
    if (ROGUE::CRogueMap* map = floor_map(implement_)) {
        map->DrawRadar(zoom_, centred ? 1 : 0);
        w = float(map->tile_width) * zoom_ * s;
        h = float(map->tile_height) * zoom_ * s;
    }
    const RECT& area = visible_screen_rect;
    const float d = centred ? 2.0f : 1.0f;
    const float left = (float(area.right - area.left) - w) / d + float(area.left);
    const float top = (float(area.bottom - area.top) - h) / d + float(area.top);
    rebuild(left, top, zoom_ * s);
    render();
}

void radar_t::append_quad(float x0, float y0, float x1, float y1, std::uint32_t colour, const quad_t& quad)
{
    const auto b = std::uint16_t(vertices_.size());
    vertices_.push_back({x0, y0, 0.0f, 1.0f, colour, quad[0].first, quad[0].second});
    vertices_.push_back({x1, y0, 0.0f, 1.0f, colour, quad[1].first, quad[1].second});
    vertices_.push_back({x0, y1, 0.0f, 1.0f, colour, quad[2].first, quad[2].second});
    vertices_.push_back({x1, y1, 0.0f, 1.0f, colour, quad[3].first, quad[3].second});
    for (int i : {0, 1, 3, 0, 2, 3})
        indices_.push_back(std::uint16_t(b + i));
}

void radar_t::rebuild(float left, float top, float cell)
{
    if (implement_ && implement_->created_count != seen_count_) {
        seen_count_ = implement_->created_count;
        tracked_.clear();
        tracked_.reserve(implement_->actors.size());
        for (const auto& [id, actor] : implement_->actors)
            tracked_.push_back(actor);
        std::stable_sort(tracked_.begin(), tracked_.end(), radar_kind_less);
    }
    const bool spawn = ping_timer_ >= 1.0;
    if (spawn) ping_timer_ = 0.0;
    vertices_.clear();
    indices_.clear();
    const auto col_of = [](float x) { return stratum::world_to_grid_axis(x, stratum::dimensions.width, false); };
    const auto row_of = [](float z) { return stratum::world_to_grid_axis(z, stratum::dimensions.height, true); };

    for (const auto& weak : tracked_) {
        const auto actor = weak.lock();
        if (!actor || !actor->marker.shown || radar_hidden(actor->marker)) continue;
        const radar_style_t* style = radar_style(actor->marker.display_class);
        if (!style) continue;
        const core::vec3_t at = marker_point(*actor);
        const float cx = (col_of(at.x) + 0.5f) * cell + left;
        const float cy = (row_of(at.z) + 0.5f) * cell + top;
        std::uint32_t colour = style->colour;
        if (style->blink) {
            const double a = double(colour >> 24) * std::abs(std::cos(clock_ * 3.0));
            colour = with_alpha(colour, int(a));
        }
        const float half = std::nearbyint(style->scale * 0.725f * cell);
        append_quad(cx - half, cy - half, cx + half, cy + half, colour, *style->quad);
        std::int32_t& count = ping_counts_[std::size_t(actor->marker.display_class)];
        if (spawn && style->ping_limit != 0 && count < style->ping_limit) {
            if (style->ping_limit != radar_style_t::unlimited) ++count;
            pings_.push_back({actor, 0.0, at.x, at.y, at.z, style});
        }
    }

    const bool full_map = mode_ == full;
    // Aged rings leave; the rest close up in order, in the same storage.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pings_.size(); ++i) {
        if (pings_[i].age >= 1.0) continue;
        if (kept != i) pings_[kept] = std::move(pings_[i]);
        radar_ping_t& ping = pings_[kept++];
        if (const auto actor = ping.actor.lock()) {
            const core::vec3_t at = marker_point(*actor);
            ping.x = at.x, ping.y = at.y, ping.z = at.z;
        }
        const int alpha = int(192.0 - 160.0 * ping.age * ping.age);
        const std::uint32_t colour = with_alpha(ping.style->colour, alpha);
        const float size = float((ping.age * double(3.4f) + double(1.1f)) * double(ping.style->scale));
        const float cx = (col_of(ping.x) + 0.5f) * cell + left;
        const float cy = (row_of(ping.z) + 0.5f) * cell + top;
        const float half = size * 0.5f * cell;
        // Whole pixels less half a pixel put the ring's texels on the pixels exactly.
        const float x0 = std::floor(cx - half) - 0.5f, y0 = std::floor(cy - half) - 0.5f;
        const float x1 = (full_map ? std::ceil(cx + half) : std::floor(cx + half)) - 0.5f;
        const float y1 = (full_map ? std::ceil(cy + half) : std::floor(cy + half)) - 0.5f;
        append_quad(x0, y0, x1, y1, colour, ring_quad);
    }
    pings_.resize(kept);
}

void radar_t::render()
{
    IDirect3DDevice9* device = scope_device();
    if (!device || vertices_.empty()) return;
    D3DTexture* atlas = texture_ ? texture_->prepare() : nullptr;
    state_saver_t states(device);
    states.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    states.sampler(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    states.render(D3DRS_ALPHATESTENABLE, FALSE);
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    // The device's stage 0 takes alpha from the texture alone; the faded markers and pings
    // need the vertex alpha multiplied in.
    states.stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    states.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    states.texture(0, atlas ? atlas->texture : nullptr);
    if (drawer_)
        drawer_->draw(*this, device);
    else
        draw_indexed(device);
}

HRESULT radar_t::draw_indexed(IDirect3DDevice9* device) const
{
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(vertices_.size()), UINT(indices_.size() / 3),
                                          indices_.data(), D3DFMT_INDEX16, vertices_.data(), sizeof(radar_vertex_t));
}

void set_radar_mode(std::shared_ptr<radar_t>& radar, implement_t& implement, std::int32_t mode)
{
    if (!radar) {
        radar = std::make_shared<radar_t>(&implement);
        implement.core().advancers.add(radar);
        implement.core().draws.add(radar);
    }
    radar->set_mode(mode);
}

} // namespace halvex::Interface
