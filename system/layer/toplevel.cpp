#include "system/layer/toplevel.h"

#include "app/main_window.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu.h"
#include "menu/classic/menu_state.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/widgets.h"
#include "sprite/sprite/sprite.h"
#include "system/box/screen_copy.h"
#include "system/layer/toplevel_menu.h"

#include <algorithm>
#include <cmath>

namespace halvex::system {
namespace {

// What a frozen sprite loses: it is neither drawn by the frame's sprite pass nor advanced.
constexpr int sprite_shown = ISprite::flag_auto_draw;
constexpr int sprite_animating = ISprite::flag_playing;
// A classic menu frozen under the layer: inactive and passed over by the input.
constexpr DWORD classic_inactive = CMenu::flag_inactive;
constexpr DWORD classic_frozen = 0x8000;

std::weak_ptr<toplevel_t>& living()
{
    static std::weak_ptr<toplevel_t> process;
    return process;
}

IDirect3DDevice9* layer_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

unsigned half_intensity(unsigned c)
{
    return ((c >> 1) & 0x7F7F7F) | (c & 0xFF000000);
}

struct device_state_t {
    DWORD state, value;
};
// The background's device states, put back when it has been drawn.
constexpr device_state_t draw_render_states[] = {
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_ZENABLE, TRUE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ZFUNC, D3DCMP_ALWAYS},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
};
constexpr device_state_t draw_sampler_states[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
};
// Texture times diffuse, the diffuse alpha weighing each copy.
constexpr device_state_t draw_stage_states[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_TEXCOORDINDEX, 0},         {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
};

struct background_vertex_t {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// The back buffer (one reference) when it is the target and a frame's drawing reaches all of
// it: the whole viewport, no scissor, draws not dropped. Only then is a copy of one frame's
// background the same as drawing it again.
IDirect3DSurface9* whole_back_buffer(IDirect3DDevice9* device)
{
    DWORD scissor = FALSE;
    if (device->back_buffer_draws_dropped() || FAILED(device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor)) ||
        scissor)
        return nullptr;
    IDirect3DSurface9 *back = nullptr, *target = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return nullptr;
    const bool is_target = SUCCEEDED(device->GetRenderTarget(0, &target)) && target == back;
    if (target) target->Release();
    D3DSURFACE_DESC desc{};
    D3DVIEWPORT9 viewport{};
    if (!is_target || FAILED(back->GetDesc(&desc)) || FAILED(device->GetViewport(&viewport)) || viewport.X != 0 ||
        viewport.Y != 0 || viewport.Width != desc.Width || viewport.Height != desc.Height) {
        back->Release();
        return nullptr;
    }
    return back;
}

} // namespace

std::shared_ptr<toplevel_t> toplevel_t::current()
{
    return living().lock();
}

std::shared_ptr<toplevel_t> toplevel_t::get()
{
    if (auto process = living().lock()) return process;
    std::shared_ptr<toplevel_t> process(new toplevel_t());
    living() = process;
    return process;
}

toplevel_t::toplevel_t() : CProcess("SystemMenu")
{
    take_background();
    freeze();
    D3D_AddResetCallback(&toplevel_t::on_device_reset, this);
}

toplevel_t::~toplevel_t()
{
    D3D_RemoveResetCallback(&toplevel_t::on_device_reset, this);
    thaw();
    drop_kept_layers();
    if (background_) background_->Release();
    background_ = nullptr;
    DI_PollInput();
    handlers_.clear();
}

float toplevel_t::blur_offset()
{
    return float(canvas_metrics().scale * 1.25) * 1.5f;
}

int toplevel_t::menu_font_size()
{
    return std::max(10, int(canvas_metrics().scale * 1.25 * 20.0 + 0.5));
}

void toplevel_t::take_background()
{
    // Half the back buffer's size: the linear stretch down and back up is the first blur.
    const canvas_metrics_t& m = canvas_metrics();
    UINT w = UINT(m.back_buffer_width) / 2, h = UINT(m.back_buffer_height) / 2;
    if (w == 0 || h == 0) return;
    background_ = copy_back_buffer(w, h, D3DTEXF_LINEAR, "System menu BG");
    if (!background_) return;
    background_width_ = w;
    background_height_ = h;
}

void toplevel_t::freeze()
{
    saved_active_menu_ = focused_menu();
    for (CMenu* menu : menu_list()) {
        if (saved_menus_.count(menu)) continue;
        classic_record_t record;
        record.inactive_sign = (menu->flags & classic_inactive) ? -1 : 1;
        record.hidden_sign = (menu->flags & classic_frozen) ? -1 : 1;
        menu->flags |= classic_inactive | classic_frozen;
        for (int i = 0; i < menu->row_count(); ++i) {
            CMenuItem& row = *menu->rows[i];
            record.colours[i] = row.colour;
            row.colour = half_intensity(row.colour);
        }
        saved_menus_.emplace(menu, std::move(record));
    }

    // An invisible widget whose group is the lowest that still takes input: only widgets made
    // after it (the layer's own menus) hear the keys and the pointer.
    input_barrier_ = menu2::CMenu2::Create({menu2::CMenu2::automatic, menu2::CMenu2::automatic},
                                           {menu2::CMenu2::automatic, menu2::CMenu2::automatic});
    input_barrier_->SetVisible(false);
    input_barrier_->SetActive(false);
    if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) {
        root->BringToFront(input_barrier_.get());
        root->input_floor = input_barrier_->group;
    }

    for (std::size_t i = 0; CBalloon* balloon = BalloonAt(i); ++i) {
        saved_balloons_[balloon] = (balloon->flags & CBalloon::flag_hidden) == 0;
        balloon->flags |= CBalloon::flag_hidden;
    }
    for (std::size_t i = 0; i < ISprite::Count(); ++i) {
        ISprite* sprite = ISprite::At(i);
        if (!sprite) continue;
        saved_sprites_[sprite] = {(sprite->flags & sprite_shown) != 0, (sprite->flags & sprite_animating) != 0};
        sprite->flags &= ~(sprite_shown | sprite_animating);
    }
}

void toplevel_t::thaw()
{
    // Only what still exists is put back: the lists are walked, not the records.
    for (std::size_t i = 0; i < ISprite::Count(); ++i) {
        ISprite* sprite = ISprite::At(i);
        const auto it = saved_sprites_.find(sprite);
        if (it == saved_sprites_.end()) continue;
        sprite->flags &= ~(sprite_shown | sprite_animating);
        if (it->second.shown) sprite->flags |= sprite_shown;
        if (it->second.animating) sprite->flags |= sprite_animating;
    }
    saved_sprites_.clear();
    for (std::size_t i = 0; CBalloon* balloon = BalloonAt(i); ++i) {
        const auto it = saved_balloons_.find(balloon);
        if (it != saved_balloons_.end() && it->second) balloon->flags &= ~CBalloon::flag_hidden;
    }
    saved_balloons_.clear();

    if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) root->input_floor = 0;
    input_barrier_.reset();

    const auto& menus = menu_list();
    const bool active_gone =
        saved_active_menu_ && std::find(menus.begin(), menus.end(), saved_active_menu_) == menus.end();
    CMenu* reactivate = active_gone ? nullptr : saved_active_menu_;
    for (CMenu* menu : menus) {
        const auto it = saved_menus_.find(menu);
        if (it == saved_menus_.end()) continue;
        const classic_record_t& record = it->second;
        menu->flags &= ~(classic_inactive | classic_frozen);
        if (record.inactive_sign < 0) menu->flags |= classic_inactive;
        if (record.hidden_sign < 0) menu->flags |= classic_frozen;
        for (const auto& [index, colour] : record.colours)
            if (index < menu->row_count()) menu->rows[index]->colour = colour;
        if (active_gone && !reactivate) reactivate = menu;
    }
    saved_menus_.clear();
    if (reactivate && CMenu::listed(reactivate)) {
        reactivate->SetFocus();
        classic_menu::remove_balloon();
        classic_menu::reset_balloon_countdown();
        classic_menu::state().highlight_time = 0.0;
    }
}

toplevel_t::registration_ptr toplevel_t::add_message_handler(handler_t handler)
{
    if (!handler) return nullptr;
    const int key = --next_key_;
    handlers_[key] = std::move(handler);
    return registration_ptr(new registration_t{weak_from_this(), key});
}

void toplevel_t::remove_message_handler(registration_ptr registration)
{
    if (!registration) return;
    if (auto process = registration->process.lock()) {
        const auto it = process->handlers_.find(registration->key);
        if (it != process->handlers_.end()) it->second = nullptr;
    }
}

bool toplevel_t::dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A handler may close the last menu and with it this process: it lives to the end of the
    // walk, and the run a little longer, so the layer is thawed before the run's end is told.
    const std::shared_ptr<toplevel_menu_t::caller_t> run = toplevel_menu_t::caller_t::current();
    const std::shared_ptr<toplevel_t> keep = shared_from_this();
    // Keys are negative and decrease: a handler added meanwhile comes before the walk's place.
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (!it->second) continue;
        const handler_t handler = it->second; // it may empty its own slot
        if (!handler(window, message, wparam, lparam)) return false;
    }
    return true;
}

bool toplevel_t::Update(double elapsed)
{
    double seconds = elapsed;
    return dispatch(app::main_window, toplevel_frame_message, 0, reinterpret_cast<LPARAM>(&seconds));
}

LRESULT toplevel_t::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return dispatch(window, message, wparam, lparam) ? 1 : 0;
}

bool toplevel_t::Draw()
{
    IDirect3DDevice9* device = layer_device();
    if (!device) return true;
    state_saver_t states;
    for (const auto& [state, value] : draw_render_states)
        states.render(state, value);
    for (const auto& [state, value] : draw_sampler_states)
        states.sampler(0, state, value);
    for (const auto& [state, value] : draw_stage_states)
        states.stage(0, state, value);
    // Kept layers cover every pixel that the clear would, so only the depth is cleared; copied
    // before anything else of the frame is queued, the copy waits for no drawing.
    IDirect3DSurface9* back_buffer = background_ && background_->texture ? whole_back_buffer(device) : nullptr;
    if (back_buffer && draw_kept_layers(device, back_buffer)) {
        back_buffer->Release();
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        return true;
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (!background_ || !background_->texture) return true;
    if (draw_layers(device, states) && back_buffer) {
        UINT width = 0, height = 0;
        kept_layers_ = copy_back_buffer(width, height, D3DTEXF_POINT, "System menu layers");
        kept_width_ = width;
        kept_height_ = height;
        kept_offset_ = blur_offset();
    }
    if (back_buffer) back_buffer->Release();
    return true;
}

bool toplevel_t::draw_layers(IDirect3DDevice9* device, state_saver_t& states) const
{
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    states.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (!states.texture(0, background_->texture)) return false;
    // The copy is half the back buffer's size, stretched over all of it; five copies at alpha
    // 32 over black, four of them a little off centre, blur it and leave it about half as bright.
    const canvas_metrics_t& m = canvas_metrics();
    const float w = float(m.back_buffer_width) - 0.5f, h = float(m.back_buffer_height) - 0.5f;
    const float d = blur_offset();
    const float offsets[5][2] = {{0, 0}, {0, d}, {0, -d}, {d, 0}, {-d, 0}};
    constexpr DWORD layer_colour = 0x20FFFFFF;
    for (const auto& o : offsets) {
        const float x0 = -0.5f + o[0], y0 = -0.5f + o[1];
        const background_vertex_t v[4] = {{x0, y0, 0, 1, layer_colour, 0, 0},
                                          {w + o[0], y0, 0, 1, layer_colour, 1, 0},
                                          {w + o[0], h + o[1], 0, 1, layer_colour, 1, 1},
                                          {x0, h + o[1], 0, 1, layer_colour, 0, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(background_vertex_t));
    }
    return true;
}

bool toplevel_t::draw_kept_layers(IDirect3DDevice9* device, IDirect3DSurface9* back_buffer)
{
    D3DSURFACE_DESC desc{};
    if (!kept_layers_ || !kept_layers_->texture || FAILED(back_buffer->GetDesc(&desc)) || desc.Width != kept_width_ ||
        desc.Height != kept_height_ || blur_offset() != kept_offset_) {
        drop_kept_layers();
        return false;
    }
    IDirect3DSurface9* layers = nullptr;
    const bool copied = SUCCEEDED(kept_layers_->texture->GetSurfaceLevel(0, &layers)) &&
                        SUCCEEDED(device->StretchRect(layers, nullptr, back_buffer, nullptr, D3DTEXF_POINT));
    if (layers) layers->Release();
    if (!copied) drop_kept_layers();
    return copied;
}

void toplevel_t::drop_kept_layers()
{
    if (kept_layers_) kept_layers_->Release();
    kept_layers_ = nullptr;
}

void toplevel_t::on_device_reset(int flag, void* user)
{
    // What a lost device drew, or failed to, is no picture to keep; the next frame draws anew.
    if (flag == 0) static_cast<toplevel_t*>(user)->drop_kept_layers();
}

} // namespace halvex::system
