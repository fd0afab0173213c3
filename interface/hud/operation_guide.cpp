#include "interface/hud/operation_guide.h"

#include "app/hooks.h"
#include "app/settings.h"
#include "base/clock.h"
#include "base/numeric.h"
#include "base/seams.h"
#include "battle/system/presentation.h"
#include "core/core.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/state/scopes.h"
#include "interface/hud/key_text.h"
#include "menu/layer/shared_font.h"
#include "platform/d3dx/line.h"
#include "platform/input/dinput.h"
#include "script/message/message_bank.h"
#include "script/stage/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace halvex::Interface {
namespace {

constexpr double instant_fade = 1.0 / 60.0;
constexpr double skip_speed = 5.0;
constexpr DWORD guide_font_flags = 0x10C00;

class real_guide_clock_t final : public operation_guide_clock_t {
public:
    double now() override { return now_seconds(); }
};
real_guide_clock_t real_guide_clock;
seams::slot_t<operation_guide_clock_t> guide_clock(real_guide_clock);

float scaled_length(double scale, double pixels)
{
    return std::floor(round_half_even(float(pixels * scale)));
}

// An odd width in whole pixels, so that a line on a pixel centre stays sharp.
float line_width(double scale, double pixels)
{
    return float(2 * std::floor(scale * pixels * 125 / 100 * 0.5) + 1);
}

// Glyphs at the font's full size: the kind's own default scale (0.35) would leave the table
// unreadable.
std::shared_ptr<D3DFont> guide_font(double scale, BYTE bold)
{
    auto font = get_shared_font(std::int32_t(scale * 16 * 125 / 100), 2, bold, 0, 1.0f);
    if (font) {
        font->flags = guide_font_flags;
        font->colour = 0xFFFFFFFF;
    }
    return font;
}

// The guide's fonts at the device's scale, made once the device stands and kept for the run:
// their glyph sheets (the face opened, the sheet's texture) are then at hand for every panel,
// and the first panel no longer makes them on a counted frame. Each panel still has fonts of
// its own, whose colour it sets.
std::shared_ptr<D3DFont> held_guide_fonts[2];

void hold_guide_fonts()
{
    const double s = script::canvas_scale();
    held_guide_fonts[0] = guide_font(s, 1);
    held_guide_fonts[1] = guide_font(s, 0);
}

void release_held_guide_fonts()
{
    for (auto& font : held_guide_fonts)
        font.reset();
}

// A device object let go at the end of its scope.
struct com_release_t {
    template <typename T> void operator()(T* object) const { object->Release(); }
};
template <typename T> using held_t = std::unique_ptr<T, com_release_t>;

D3DCOLOR with_alpha(D3DCOLOR colour, double alpha)
{
    return (D3DCOLOR(std::trunc((colour >> 24) * alpha)) << 24) | (colour & 0x00FFFFFFu);
}

class guide_panels_t final : public operation_guide_panels_t, public script::scene_guide_panels_t {
public:
    void set(bool show, float placement, double fade_seconds) override
    {
        auto& guides = operation_guides();
        std::erase(guides, nullptr);
        for (const auto& panel : guides)
            if (panel->shown) panel->hide(fade_seconds);
        if (show) guides.push_back(std::make_shared<manual_draw_t>(placement, fade_seconds));
    }
    bool any_shown() override
    {
        erase_operation_guides();
        const auto& guides = operation_guides();
        return std::any_of(guides.begin(), guides.end(), [](const auto& panel) { return panel->shown; });
    }
    void close() override { operation_guides().clear(); }
    void draw() override
    {
        std::erase_if(operation_guides(), [](const auto& panel) { return !panel || update_operation_guide(*panel); });
    }
};

} // namespace

manual_draw_t::manual_draw_t(float placement, double fade_seconds)
{
    const double s = script::canvas_scale();
    const RECT canvas = script::canvas_rect();
    name_width = scaled_length(s, 200);
    column_width = scaled_length(s, 312);
    row_height = scaled_length(s, 40);
    width = 3 * column_width + name_width;
    height = float(body_rows + 1) * row_height;
    const float p = std::isnan(placement) ? default_placement : placement;
    left = round_half_even(float(canvas.right - canvas.left - width) * 0.5f + float(canvas.left));
    top = round_half_even(float(canvas.bottom - canvas.top - height) * p + float(canvas.top));
    right = left + width;
    bottom = top + height;
    inner[0] = std::int32_t(std::ceil(left));
    inner[1] = std::int32_t(std::ceil(top));
    inner[2] = std::int32_t(std::floor(right));
    inner[3] = std::int32_t(std::floor(bottom));

    thick_width = line_width(s, 3);
    thin_width = line_width(s, 1);
    if (ID3DXLine* line = thick_line.line()) line->SetWidth(thick_width);
    if (ID3DXLine* line = thin_line.line()) line->SetWidth(thin_width);
    header_font = guide_font(s, 1);
    body_font = guide_font(s, 0);

    fading = fade_seconds > instant_fade;
    fade_rate = fading ? 1.0 / fade_seconds : std::numeric_limits<double>::max();
    alpha = fading ? 0.0 : 1.0;
    last_time = std::numeric_limits<double>::quiet_NaN();

    // The header band, the name column and the body.
    const auto quad = [this](float x0, float y0, float x1, float y1, D3DCOLOR colour) {
        const auto first = std::uint16_t(quad_vertices.size());
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            quad_vertices.push_back({x, y, 0.0f, 1.0f, colour});
            quad_colours.push_back(colour);
        }
        for (const int k : {0, 1, 2, 0, 2, 3})
            quad_indices.push_back(std::uint16_t(first + k));
    };
    quad(left, top, right, top + row_height, 0xB300000Eu);
    quad(left, top + row_height, left + name_width, bottom, 0xB3113172u);
    quad(left + name_width, top + row_height, right, bottom, 0xB3222121u);

    outline = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    // Every other line runs backwards, so that each set draws as one strip; the joins lie on
    // the outline.
    bool forwards = true;
    for (float x = left + name_width; x < right; x += column_width) {
        grid[0].push_back({x, forwards ? top : bottom});
        grid[0].push_back({x, forwards ? bottom : top});
        forwards = !forwards;
    }
    forwards = true;
    for (float y = top + row_height; y < bottom; y += row_height) {
        grid[1].push_back({forwards ? left : right, y});
        grid[1].push_back({forwards ? right : left, y});
        forwards = !forwards;
    }
    set_alpha();
}

void manual_draw_t::set_alpha()
{
    for (std::size_t i = 0; i < quad_vertices.size(); ++i)
        quad_vertices[i].colour = with_alpha(quad_colours[i], alpha);
    line_colour = (D3DCOLOR(std::trunc(alpha * 255)) << 24) | 0x00FFFFFFu;
    for (D3DFont* font : {header_font.get(), body_font.get()})
        if (font) font->colour = line_colour;
}

void manual_draw_t::hide(double fade_seconds)
{
    shown = false;
    fading = fade_seconds > instant_fade;
    if (fading) {
        fade_rate = 1.0 / fade_seconds;
    } else {
        fade_rate = std::numeric_limits<double>::max();
        alpha = 0.0;
    }
    last_time = std::numeric_limits<double>::quiet_NaN();
}

void manual_draw_t::draw()
{
    IDirect3DDevice9* device = scope_device();
    if (!device) return;
    if (back_buffer_width_ == 0) {
        back_buffer_width_ = UINT(std::max(screen_width, 1));
        back_buffer_height_ = UINT(std::max(screen_height, 1));
    }
    D3DVIEWPORT9 saved{};
    const bool viewport_saved = SUCCEEDED(device->GetViewport(&saved));
    // The whole back buffer; the device keeps depths within 0..1.
    const D3DVIEWPORT9 whole{0, 0, back_buffer_width_, back_buffer_height_, 0.0f, std::min(2000.0f, 1.0f)};
    device->SetViewport(&whole);
    {
        state_saver_t states(device);
        states.fvf(vertex_t::fvf);
        states.texture(0, nullptr);
        states.clear_stream_source();
        states.clear_indices();
        save_and_apply_blend(states, graphic::default_blend_ex());
        states.render(D3DRS_ALPHABLENDENABLE, TRUE);
        states.render(D3DRS_ZENABLE, FALSE);
        states.render(D3DRS_CULLMODE, D3DCULL_NONE);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(quad_vertices.size()), UINT(quad_indices.size() / 3),
                                       quad_indices.data(), D3DFMT_INDEX16, quad_vertices.data(), sizeof(vertex_t));
        if (ID3DXLine* line = thin_line.line()) {
            line->Begin();
            for (const auto& strip : grid)
                if (!strip.empty()) line->Draw(strip.data(), DWORD(strip.size()), line_colour);
            line->End();
        }
        if (ID3DXLine* line = thick_line.line()) {
            line->Begin();
            line->Draw(outline.data(), DWORD(outline.size()), line_colour);
            line->End();
        }
    }
    draw_row(header_command, header_font.get(), top);
    for (int k = 1; k <= body_rows; ++k)
        draw_row(header_command + k, body_font.get(), top + float(k) * row_height);
    if (viewport_saved) device->SetViewport(&saved);
}

void manual_draw_t::draw_row(int command, D3DFont* font, float y)
{
    if (!font) return;
    for (int column = 0; column < 4; ++column) {
        const float cell_x = column == 0 ? left : left + name_width + float(column - 1) * column_width;
        const float cell_width = column == 0 ? name_width : column_width;
        auto cached = text_cache.find({font, command, column});
        if (cached == text_cache.end()) {
            cell_text_t cell{key_text(command, column, 1, false).str()};
            font->scale_x = font->scale_y = 1.0f;
            const SIZE size = font->Measure(cell.text.data(), cell.text.data() + cell.text.size(), font->flags);
            cell.width = float(size.cx);
            cell.height = float(size.cy);
            cached = text_cache.emplace(cell_key_t{font, command, column}, std::move(cell)).first;
        }
        const cell_text_t& cell = cached->second;
        // A squeezed text keeps more of its height than of its width.
        const float sx = std::min(1.0f, 0.97f * cell_width / cell.width);
        const float sy = std::sqrt(sx);
        font->scale_x = sx;
        font->scale_y = sy;
        D3DFont::Draw(font, cell.text.c_str(), cell_x + cell_width * 0.5f - cell.width * 0.5f * sx,
                      y + row_height * 50 / 100 - cell.height * 0.5f * sy, font->colour);
    }
}

std::deque<std::shared_ptr<manual_draw_t>>& operation_guides()
{
    static std::deque<std::shared_ptr<manual_draw_t>> guides;
    return guides;
}

bool update_operation_guide(manual_draw_t& panel)
{
    const double now = guide_clock->now();
    if (std::isnan(panel.last_time)) panel.last_time = next_toward_zero(now);
    const double d = (now - panel.last_time) * (app::top_binding_pressed() ? skip_speed : 1.0);
    panel.last_time = now;
    if (panel.fading && d > 0) {
        const double step = d * panel.fade_rate;
        if (panel.shown) {
            panel.alpha += step;
            if (panel.alpha >= 1.0) panel.alpha = 1.0, panel.fading = false;
        } else {
            panel.alpha -= step;
            if (panel.alpha <= 0.0) panel.alpha = 0.0, panel.fading = false;
        }
        panel.set_alpha();
    }
    if (!panel.shown && !panel.fading) return true;
    panel.draw();
    return false;
}

void erase_operation_guides()
{
    std::erase(operation_guides(), nullptr);
}

void set_operation_guide_clock(operation_guide_clock_t* clock)
{
    guide_clock.install("set_operation_guide_clock", clock);
}

manual_t::drawer_t::drawer_t() : manual_draw_t(std::numeric_limits<float>::quiet_NaN(), 0.0), draw::node_t(draw_key) {}

void manual_t::drawer_t::draw(draw::state_t&)
{
    manual_draw_t::draw();
}

manual_t::manual_t(core::core_t& core, std::function<void()> on_end)
    : click_wait_t(pre_shared::enable_pre_shared_from_this<manual_t>::weak_from_this().lock(), &core, std::move(on_end),
                   nullptr, std::numeric_limits<double>::max()),
      drawer(std::make_shared<drawer_t>())
{
    core.draws.add(drawer);
}

bool manual_t::is_confirm() const
{
    return click_wait_t::is_confirm() || is_key_triggered(DIK_F2);
}

std::weak_ptr<manual_t> manual_t::create(core::core_t& core, std::function<void()> on_end)
{
    return make_manual(core, std::move(on_end));
}

std::shared_ptr<manual_t> make_manual(core::core_t& core, std::function<void()> on_end)
{
    return make_pre_shared<manual_t>(core, std::move(on_end));
}

void warm_up_operation_guide()
{
    IDirect3DDevice9* device = scope_device();
    if (!device) return;
    IDirect3DSurface9* raw_target = nullptr;
    if (FAILED(device->GetRenderTarget(0, &raw_target))) return;
    const held_t<IDirect3DSurface9> shown_target(raw_target);
    D3DSURFACE_DESC desc{};
    shown_target->GetDesc(&desc);
    IDirect3DTexture9* raw_texture = nullptr;
    if (FAILED(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, desc.Format, D3DPOOL_DEFAULT, &raw_texture,
                                     nullptr)))
        return;
    const held_t<IDirect3DTexture9> texture(raw_texture);
    IDirect3DSurface9* raw_surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &raw_surface))) return;
    const held_t<IDirect3DSurface9> hidden_target(raw_surface);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    RECT scissor{};
    device->GetScissorRect(&scissor);
    if (SUCCEEDED(device->SetRenderTarget(0, hidden_target.get()))) {
        manual_draw_t(std::numeric_limits<float>::quiet_NaN(), 0.0).draw();
        device->SetRenderTarget(0, shown_target.get());
    }
    device->SetViewport(&viewport);
    device->SetScissorRect(&scissor);
}

void install_operation_guide()
{
    // Panels left in the list hold fonts and lines: they go at the first exit step, while the
    // graphics still stand.
    app::add_startup_hook(app::startup_step::menu_frames, [] {
        hold_guide_fonts();
        return true;
    });
    app::add_startup_hook(app::startup_step::script_engine, [] {
        warm_up_operation_guide();
        return true;
    });
    app::add_exit_hook(app::exit_step::safety_quit_clear, [] {
        operation_guides().clear();
        release_held_guide_fonts();
    });
    static guide_panels_t panels;
    set_operation_guide_panels(&panels);
    script::set_scene_guide_panels(&panels);
    install_key_texts();
}

} // namespace halvex::Interface
