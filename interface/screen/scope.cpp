#include "interface/screen/scope.h"

#include "base/numeric.h"
#include "base/path.h"
#include "core/core.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "interface/camera/camera.h"
#include "script/message/message_bank.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

struct level_size_t {
    float radius; // canvas pixels
    float width;  // half width over the scaled radius
    float height; // half height over the scaled radius
    float centre; // the hole's centre, as a fraction of the canvas height
};
constexpr level_size_t level_sizes[5] = {
    {80.0f, 1.0f, 1.0f, 0.43f},      {140.0f, 1.0f, 1.0f, 0.4475f}, {200.0f, 1.1f, 0.966f, 0.465f},
    {260.0f, 1.2f, 0.933f, 0.4825f}, {320.0f, 1.3f, 0.9f, 0.5f},
};

// Opening and closing take a third of a second each.
constexpr double scope_fade_rate = 3.0;

std::array<std::uint16_t, 54> make_indices()
{
    std::array<std::uint16_t, 54> out{};
    std::size_t i = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const auto a = std::uint16_t(4 * row + column);
            for (const int k : {0, 1, 5, 5, 4, 0})
                out[i++] = std::uint16_t(a + k);
        }
    return out;
}

} // namespace

const std::array<std::uint16_t, 54> scope_t::indices = make_indices();

scope_t::scope_t(core::core_t& core, implement_t* implement, int level_, bool start_visible)
    : draw::node_t(draw_key), opacity(start_visible ? 1.0 : 0.0), level(level_), implement_(implement)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, "battle\\hole");
    if (path) picture_ = graphic::make_file_texture(path);
    for (int k = 0; k < 16; ++k) {
        const int column = k % 4, row = k / 4;
        base_[k] = {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, column < 2 ? 0.0f : 1.0f, row < 2 ? 0.0f : 1.0f};
    }
    const level_size_t& size = level_sizes[std::clamp(level_, 0, 4)];
    const double r = script::canvas_scale() * double(size.radius);
    half_width_ = float(double(size.width) * r);
    half_height_ = float(double(size.height) * r);
    vertical_fraction_ = size.centre;
    // Laid out once: a canvas resized while the scope is open keeps the old layout.
    layout(base_, 0.0f, 0.0f);
    const auto self = shared_from_this();
    core.draws.add(self);
    core.advancers.add(self);
    core.suiciders.add(self);
}

scope_t::~scope_t() = default;

void scope_t::layout(grid_t& grid, float ox, float oy) const
{
    const RECT canvas = script::canvas_rect();
    const float l = float(canvas.left), t = float(canvas.top), r = float(canvas.right), b = float(canvas.bottom);
    const float cx = (r - l) * horizontal_fraction_ + l + ox;
    const float cy = (b - t) * vertical_fraction_ + t + oy;
    // Pixel centres sit half a pixel in on Direct3D's grid.
    const float x1 = round_half_even(cx - half_width_) - 0.5f, x2 = round_half_even(cx + half_width_) - 0.5f;
    const float y1 = round_half_even(cy - half_height_) - 0.5f, y2 = round_half_even(cy + half_height_) - 0.5f;
    const float xs[4] = {std::min(x1, l - 0.5f), x1, x2, std::max(x2, r - 0.5f)};
    const float ys[4] = {std::min(y1, t - 0.5f), y1, y2, std::max(y2, b - 0.5f)};
    for (int k = 0; k < 16; ++k) {
        grid[k].x = xs[k % 4];
        grid[k].y = ys[k / 4];
    }
}

void scope_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !attached()) return;
    // Only the last holder counts: one expired before it waits until those behind it go.
    while (!holders.empty() && holders.back().expired())
        holders.pop_back();
    if (holders.empty()) {
        opacity -= scope_fade_rate * gate.dt;
        if (!(opacity > 0.0)) kill();
    } else if (opacity < 1.0) {
        opacity = std::min(1.0, opacity + scope_fade_rate * gate.dt);
    }
}

std::uint32_t scope_t::colour(double context_alpha) const
{
    const double factor = opacity * context_alpha;
    if (factor == 1.0) return shade;
    const double alpha = std::clamp(std::trunc(factor * double(shade >> 24)), 0.0, 255.0);
    return (std::uint32_t(alpha) << 24) | (shade & 0xFFFFFFu);
}

scope_t::grid_t& scope_t::choose_grid()
{
    const bool following = implement_ && follow_active(*implement_);
    if (following && !shifted_) return base_;
    if (!following && !shifted_) shifted_ = std::make_unique<grid_t>(base_);
    const D3DXVECTOR2 offset = implement_ ? focus_screen_offset(*implement_) : D3DXVECTOR2{0.0f, 0.0f};
    if (offset.x != 0.0f || offset.y != 0.0f) {
        layout(*shifted_, offset.x, offset.y);
        return *shifted_;
    }
    if (following) shifted_.reset();
    return base_;
}

void scope_t::draw(draw::state_t& state)
{
    const std::uint32_t c = colour(state.alpha);
    if ((c >> 24) == 0) return;
    grid_t& grid = choose_grid();
    for (auto& v : grid)
        v.diffuse = c;
    IDirect3DDevice9* device = scope_device();
    if (!device) return;
    sampler_filter_guard_t filters(D3DTEXF_LINEAR);
    state_saver_t saver;
    // The engine's blend goes on only when the current one could be read.
    DWORD blend = 0;
    if (SUCCEEDED(device->GetRenderState(D3DRS_SRCBLEND, &blend)))
        save_and_apply_blend(saver, graphic::default_blend_ex());
    saver.fvf(fvf);
    // The shade's alpha must reach the picture's: a device on its default stage states would
    // take the picture's alpha alone and paint the surround opaque.
    saver.render(D3DRS_ALPHABLENDENABLE, TRUE);
    saver.stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    texture_stage_guard_t stage(0);
    stage.bind(picture_ ? picture_->prepare() : static_cast<D3DTexture*>(nullptr));
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 16, 18, indices.data(), D3DFMT_INDEX16, grid.data(),
                                   sizeof(vertex_t));
}

} // namespace halvex::Interface
