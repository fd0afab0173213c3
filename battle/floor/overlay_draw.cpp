// Projection, culling and drawing of the grid overlays.
#include "base/path.h"
#include "battle/floor/overlay.h"
#include "core/has_3d.h"
#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "platform/d3dx/line.h"

#include <algorithm>
#include <cmath>

namespace halvex::stratum {

namespace {
std::uint32_t scaled_alpha(std::uint32_t argb, std::uint32_t by)
{
    return ((argb >> 24) * by / 255u) << 24 | (argb & 0x00ffffffu);
}

IDirect3DDevice9* device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

bool on_screen(const D3DXVECTOR3& p)
{
    const RECT& r = visible_screen_rect;
    return p.x >= float(r.left) && p.x < float(r.right) && p.y >= float(r.top) && p.y < float(r.bottom);
}

// Source alpha over inverse source alpha.
void blend(state_saver_t& states)
{
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_SRCBLEND, 5);
    states.render(D3DRS_DESTBLEND, 6);
}

struct screen_point_t {
    float x, y, z, rhw;
};
// A world point through the camera record's combined matrix and viewport.
screen_point_t to_screen(const D3DXVECTOR3& p)
{
    const core::current_camera_t& cam = core::current_camera();
    const D3DXMATRIX& m = cam.view_projection;
    const float cx = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float cy = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float cz = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    const float cw = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    const D3DVIEWPORT9& v = cam.viewport;
    const float rhw = 1.0f / cw;
    return {float(v.X) + (cx * rhw + 1.0f) * 0.5f * float(v.Width),
            float(v.Y) + (1.0f - cy * rhw) * 0.5f * float(v.Height), v.MinZ + cz * rhw * (v.MaxZ - v.MinZ), rhw};
}
} // namespace

implement_t::base_line_t::base_line_t(std::shared_ptr<const points_t> points, int per_group, std::uint32_t colour,
                                      std::int32_t order, float width_factor, bool antialias)
    : draw::node_t(order), points_(std::move(points)), per_group_(per_group), colour_(colour)
{
    if (IDirect3DDevice9* d = device(); d && SUCCEEDED(D3DXCreateLine(d, &line_))) {
        line_->SetAntialias(antialias);
        line_->SetWidth(float(display_scale) * width_factor);
        D3D_AddResetCallback(&base_line_t::on_reset, this);
    }
    drawers_[0] = std::make_shared<drawer_t>(*this, scaled_alpha(colour, 191), true, order);
    drawers_[1] = std::make_shared<drawer_t>(*this, scaled_alpha(colour, 64), false, order + 6);
}

implement_t::base_line_t::~base_line_t()
{
    if (!line_) return;
    D3D_RemoveResetCallback(&base_line_t::on_reset, this);
    line_->Release();
}

void implement_t::base_line_t::on_reset(int reset, void* self)
{
    ID3DXLine* line = static_cast<base_line_t*>(self)->line_;
    if (reset)
        line->OnResetDevice();
    else
        line->OnLostDevice();
}

void implement_t::base_line_t::attach(draw::container_t* registry)
{
    if (!registry) return;
    registry->add(shared_from_this());
    registry->add(drawers_[0]);
    registry->add(drawers_[1]);
}

void implement_t::base_line_t::prepare(draw::state_t&)
{
    const core::current_camera_t& cam = core::current_camera();
    if (cam.change_counter == seen_counter_) return;
    seen_counter_ = cam.change_counter;
    ++projections_;
    visible_.clear();
    const points_t& source = *points_;
    points_t screen(source.size());
    if (!source.empty())
        D3DXVec3ProjectArray(screen.data(), sizeof(D3DXVECTOR3), source.data(), sizeof(D3DXVECTOR3), &cam.viewport,
                             nullptr, nullptr, &cam.view_projection, static_cast<UINT>(source.size()));
    const int groups = static_cast<int>(source.size()) / per_group_;
    for (int g = 0; g < groups; ++g)
        if (std::any_of(screen.begin() + g * per_group_, screen.begin() + (g + 1) * per_group_, on_screen))
            visible_.push_back(g);
}

void implement_t::base_line_t::drawer_t::draw(draw::state_t&)
{
    IDirect3DDevice9* d = device();
    if (!d || !owner_.line_ || owner_.visible_.empty()) return;
    state_saver_t states(d);
    states.render(D3DRS_ZWRITEENABLE, FALSE);
    states.render(D3DRS_ZENABLE, depth_test_ ? TRUE : FALSE);
    const D3DXMATRIX& transform = core::current_camera().view_projection;
    owner_.line_->Begin();
    for (int g : owner_.visible_)
        owner_.line_->DrawTransform(owner_.points_->data() + g * owner_.per_group_, DWORD(owner_.per_group_),
                                    &transform, colour_);
    owner_.line_->End();
}

implement_t::base_box_n::base_box_n(const std::vector<grid_point_t>& cells, std::uint32_t colour)
    : draw::node_t(static_cast<std::int32_t>(0x80000003u)), colours_{scaled_alpha(colour, 191),
                                                                     scaled_alpha(colour, 64)}
{
    for (const grid_point_t& p : cells) {
        if (p.x == INT_MIN || p.z == INT_MIN) continue;
        const D3DXVECTOR3 c = int_point_world(p);
        const std::uint16_t base = static_cast<std::uint16_t>(points_.size());
        points_.push_back({c.x - 2.0f, 0.175f, c.z + 2.0f});
        points_.push_back({c.x + 2.0f, 0.175f, c.z + 2.0f});
        points_.push_back({c.x + 2.0f, 0.175f, c.z - 2.0f});
        points_.push_back({c.x - 2.0f, 0.175f, c.z - 2.0f});
        for (int i : {0, 1, 2, 2, 3, 0})
            indexes_.push_back(static_cast<std::uint16_t>(base + i));
    }
    drawers_[0] = std::make_shared<drawer_t>(*this, 0, true, static_cast<std::int32_t>(0x80000003u));
    drawers_[1] = std::make_shared<drawer_t>(*this, 1, false, 6);
}

void implement_t::base_box_n::attach(draw::container_t* draw, advancer::container_t* advance)
{
    if (draw) {
        draw->add(shared_from_this());
        draw->add(drawers_[0]);
        draw->add(drawers_[1]);
    }
    if (advance) {
        advance->add(drawers_[0]);
        advance->add(drawers_[1]);
    }
}

void implement_t::base_box_n::prepare(draw::state_t&)
{
    const core::current_camera_t& cam = core::current_camera();
    if (cam.change_counter == seen_counter_) return;
    seen_counter_ = cam.change_counter;
    vertices_.resize(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const screen_point_t s = to_screen(points_[i]);
        vertices_[i] = {s.x, s.y, s.z, s.rhw, 0};
    }
}

void implement_t::base_box_n::drawer_t::advance(const advancer::input_gate_t& gate)
{
    phase += 2.0 * gate.dt;
    factor = std::fabs(std::cos(phase));
}

std::uint32_t implement_t::base_box_n::drawer_t::alpha() const
{
    const double a = std::nearbyint(double(owner_.colours_[colour_index_] >> 24) * factor);
    return static_cast<std::uint32_t>(std::clamp(a, 0.0, 255.0));
}

void implement_t::base_box_n::drawer_t::draw(draw::state_t&)
{
    IDirect3DDevice9* d = device();
    if (!d || owner_.vertices_.empty()) return;
    const std::uint32_t colour = alpha() << 24 | (owner_.colours_[colour_index_] & 0x00ffffffu);
    for (vertex_t& v : owner_.vertices_)
        v.colour = colour;
    state_saver_t states(d);
    states.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    states.render(D3DRS_ALPHATESTENABLE, FALSE);
    states.render(D3DRS_ZWRITEENABLE, FALSE);
    states.render(D3DRS_ZENABLE, depth_test_ ? TRUE : FALSE);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    blend(states);
    states.texture(0, nullptr);
    d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(owner_.vertices_.size()), UINT(owner_.indexes_.size() / 3),
                              owner_.indexes_.data(), D3DFMT_INDEX16, owner_.vertices_.data(), sizeof(vertex_t));
}

implement_t::grid_enclosed_t::grid_enclosed_t(const grid_rect_t& rect)
{
    // Each quad runs from (1 - inset) cells outside the first cell's centre to as far
    // outside the last one's.
    const auto quad = [&](float inset, float y) {
        const float out = 1.0f - inset;
        const D3DXVECTOR3 a = point_world({float(rect.x0) - out, float(rect.z0) - out}, y);
        const D3DXVECTOR3 b = point_world({float(rect.x1 - 1) + out, float(rect.z1 - 1) + out}, y);
        corners_.push_back({a.x, y, a.z});
        corners_.push_back({b.x, y, a.z});
        corners_.push_back({b.x, y, b.z});
        corners_.push_back({a.x, y, b.z});
    };
    quad(0.575f, 0.2f);
    quad(0.7f, 2.0f);
    quad(0.7f, 2.0f);
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, "battle\\waku02b");
    if (path) texture_ = graphic::make_file_texture(path);
    drawers_[0] = std::make_shared<drawer_t>(*this, false, static_cast<std::int32_t>(0x8000000du));
    drawers_[1] = std::make_shared<drawer_t>(*this, true, 16);
}

void implement_t::grid_enclosed_t::attach(draw::container_t* registry)
{
    if (!registry) return;
    registry->add(drawers_[0]);
    registry->add(drawers_[1]);
}

void implement_t::grid_enclosed_t::drawer_t::draw(draw::state_t&)
{
    IDirect3DDevice9* d = device();
    D3DTexture* texture = owner_.texture_ ? owner_.texture_->prepare() : nullptr;
    if (!d || !texture) return;
    struct vertex_t {
        float x, y, z, rhw;
        std::uint32_t colour;
        float u, v;
    };
    static constexpr std::uint32_t colours[3] = {0x80000000u, 0xc0ffffffu, 0x40ffffffu};
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    vertex_t vertices[12];
    for (int i = 0; i < 12; ++i) {
        const screen_point_t s = to_screen(owner_.corners_[std::size_t(i)]);
        vertices[i] = {s.x, s.y, s.z, s.rhw, colours[i / 4], uv[i % 4][0], uv[i % 4][1]};
    }
    static constexpr std::uint16_t indexes[18] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8};
    state_saver_t states(d);
    states.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    states.texture(0, texture->texture);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    blend(states);
    states.render(D3DRS_ALPHATESTENABLE, TRUE);
    states.render(D3DRS_ALPHAREF, 96);
    // The lower drawer lays the solid texels with depth writes, the upper one the faint rest.
    states.render(D3DRS_ALPHAFUNC, upper_ ? D3DCMP_LESSEQUAL : D3DCMP_GREATER);
    states.render(D3DRS_ZWRITEENABLE, upper_ ? FALSE : TRUE);
    d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 12, 6, indexes, D3DFMT_INDEX16, vertices, sizeof(vertex_t));
}

} // namespace halvex::stratum
