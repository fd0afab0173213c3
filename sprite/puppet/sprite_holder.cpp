#include "sprite/puppet/sprite_holder.h"

#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "sprite/puppet/shadow.h"
#include "sprite/sprite/sprite.h"

#include <cmath>
#include <limits>
#include <memory>

namespace halvex::puppet {
namespace {

constexpr int play_flags = ISprite::flag_tilted | ISprite::flag_loop | ISprite::flag_playing; // 0x418
constexpr int once_flags = ISprite::flag_tilted | ISprite::flag_playing;                      // 0x408

// Fog off for one draw, with the frame driver's flag set so the sprite counts as drawable.
class fog_off_t {
public:
    explicit fog_off_t(ISprite* sprite) : sprite_(sprite)
    {
        saver_.render(D3DRS_FOGENABLE, FALSE);
        sprite_->flags |= ISprite::flag_auto_draw;
    }
    ~fog_off_t() { sprite_->flags &= ~ISprite::flag_auto_draw; }

private:
    ISprite* sprite_;
    state_saver_t saver_;
};

} // namespace

void warm_up_sprite_draw()
{
    const D3DApplication* app = d3d_application();
    if (!app) return;
    // Two cells on two textures of the format pictures load into, as a puppet's sprite has them
    // (drawn from one atlas where the sampler wraps). The data is nobody else's: the sprite's
    // release frees it.
    auto* data = new SpriteData;
    data->path = "(warm-up)";
    for (int i = 0; i < 2; ++i) {
        if (FAILED(D3D_CreateTexture(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &data->textures[i])))
            data->textures[i] = nullptr;
        data->texture_count = i + 1;
        SpriteCell cell;
        cell.texture = std::uint32_t(i);
        cell.source = RECT{0, 0, 8, 8};
        data->cells.push_back(cell);
    }
    data->cell_count = int(data->cells.size());
    auto* sprite = new ISprite;
    sprite->data = data;
    sprite->colour = 0xFFFFFFFFu;
    sprite->scale[0] = sprite->scale[1] = sprite->scale[2] = 1.0f;
    sprite->flags = play_flags | ISprite::flag_ignore_depth_range;
    sprite_t holder(sprite, 0);
    // For this draw the scene camera puts the world's origin at the target's centre, at a depth
    // (w) that draws a cell of 8 pixels 16 wide; it is put back after.
    const D3DXMATRIX kept = scene_camera.screen;
    const float w = app->pixel_scale > 0 ? app->pixel_scale / 128.0f : 1.0f;
    scene_camera.screen = D3DXMATRIX(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 8 * w, 8 * w, 0, w);
    class plain_param_t final : public render_param_t {
    public:
        bool check_invert() const override { return false; }
        bool has_parameters() const override { return false; }
        void get_parameters(render_params_t&) const override {}
    } params;
    holder.render(pass_t{1, false}, 255, params);
    scene_camera.screen = kept;
}

namespace {
std::shared_ptr<graphic::texture_t>& kept_shadow_picture()
{
    static std::shared_ptr<graphic::texture_t> picture;
    return picture;
}
} // namespace

void warm_up_puppet_draws()
{
    auto& picture = kept_shadow_picture();
    picture = round_shadow_picture();
    if (picture) picture->prepare();
    warm_up_round_shadow(picture);
    warm_up_sprite_draw();
}

void release_warm_up_pictures()
{
    kept_shadow_picture().reset();
}

sprite_t::sprite_t(const std::string& name, int name_style) : style_(name_style)
{
    sprite_ = ISprite::Create(name.c_str(), 3);
    if (sprite_) sprite_->flags &= ~ISprite::flag_auto_draw;
}

sprite_t::sprite_t(ISprite* sprite, int name_style) : style_(name_style), sprite_(sprite)
{
    if (sprite_) sprite_->flags &= ~ISprite::flag_auto_draw;
}

sprite_t::~sprite_t()
{
    delete sprite_;
}

void sprite_t::collect_drawables(drawable_list_t& list)
{
    if (!sprite_) return;
    auto* copy = new ISprite();
    sprite_->CopyTo(copy);
    // The copy must not call back into this holder.
    copy->end_callback = nullptr;
    copy->end_user = nullptr;
    list.push_back(std::shared_ptr<ISprite>(copy));
}

std::unique_ptr<holder_t> sprite_t::clone() const
{
    if (!sprite_) return nullptr;
    auto out = std::make_unique<sprite_t>();
    copy_base_to(*out);
    out->style_ = style_;
    out->remaining_ = remaining_;
    out->late_main_draw_ = late_main_draw_;
    out->sprite_ = new ISprite();
    sprite_->CopyTo(out->sprite_);
    // The copy's callbacks reach its own holder.
    if (out->sprite_->end_user == this) out->sprite_->end_user = out.get();
    return out;
}

bool sprite_t::has_animation(const std::string& name) const
{
    return sprite_ && sprite_->GetAnimation(name) != nullptr;
}

double sprite_t::length_of(const std::string& name) const
{
    if (!sprite_ || !sprite_->data) return 0;
    const int index = sprite_->FindAnimation(name.c_str());
    if (index < 0 || index >= sprite_->data->animation_count) return 0;
    return sprite_->data->animations[std::size_t(index)].total_duration * 0.001;
}

double sprite_t::variant_length(const std::string& name)
{
    if (!sprite_) return 0;
    for (int digit : {1, 2, 3, 4, 0}) {
        const std::string v = variant_name(name, style_, digit);
        if (has_animation(v)) return length_of(v);
    }
    // A motion drawn from one side only has no numbered variants.
    return length_of(name);
}

double sprite_t::motion_length(const std::string& name)
{
    return length_of(name);
}

bool sprite_t::start(const std::string& animation, int flags, double start_time)
{
    if (!sprite_->SetAnimation(sprite_->GetAnimation(animation), flags, start_time)) {
        stop();
        return false;
    }
    return true;
}

bool sprite_t::play_looped(const std::string& name, bool random)
{
    if (!sprite_) return false;
    const std::string animation = resolve(name, style_);
    if (!has_animation(animation)) return false;
    playing = true;
    sprite_->end_callback = nullptr;
    const double length = length_of(animation);
    if (!start(animation, play_flags, random ? random_phase(length) : 0.0)) return false;
    sprite_->flags &= ~ISprite::flag_playing;
    return true;
}

bool sprite_t::play_looped_from(const std::string& name, double start_time)
{
    if (!sprite_) return false;
    const std::string animation = resolve(name, style_);
    if (!has_animation(animation)) {
        stop();
        return false;
    }
    playing = true;
    sprite_->end_callback = nullptr;
    if (!start(animation, play_flags, looped_start(length_of(animation), start_time))) return false;
    sprite_->flags &= ~ISprite::flag_playing;
    return true;
}

bool sprite_t::play_times(const std::string& name, double start_time, int count)
{
    if (!sprite_) return false;
    const std::string animation = resolve(name, style_);
    if (!has_animation(animation)) return false;
    const double length = length_of(animation);
    normalise_start(length, start_time, count);
    playing = true;
    bool ok;
    if (count > 0 && length > start_time) {
        remaining_ = count;
        sprite_->end_callback = &sprite_t::count_repeat;
        sprite_->end_user = this;
        ok = start(animation, play_flags, start_time);
    } else {
        // Straight past the end: the finisher runs and the last frame stays.
        sprite_->end_callback = &sprite_t::finish;
        sprite_->end_user = this;
        ok = start(animation, once_flags, std::nextafter(length, std::numeric_limits<double>::infinity()));
    }
    if (!ok) return false;
    sprite_->Advance(std::numeric_limits<double>::min());
    sprite_->flags &= ~ISprite::flag_playing;
    return true;
}

void sprite_t::finished()
{
    sprite_->end_callback = nullptr;
    sprite_->end_user = nullptr;
    sprite_->flags &= ~(ISprite::flag_playing | ISprite::flag_loop);
    playing = false;
}

bool sprite_t::count_repeat(ISprite*, double, void* user)
{
    auto* self = static_cast<sprite_t*>(user);
    if (--self->remaining_ > 0) return true;
    self->finished();
    return false;
}

bool sprite_t::finish(ISprite*, double, void* user)
{
    static_cast<sprite_t*>(user)->finished();
    return false;
}

void sprite_t::stop()
{
    if (sprite_) finished();
    playing = false;
}

void sprite_t::advance(double dt)
{
    if (!sprite_) return;
    sprite_->flags |= ISprite::flag_playing;
    sprite_->Advance(playing ? dt : 0.0);
    sprite_->flags &= ~ISprite::flag_playing;
}

void sprite_t::place(const render::prepare_context_t*, const float position[3], const float size[2],
                     const float extra[3], std::uint32_t colour)
{
    if (!sprite_) return;
    bool changed = false;
    if (yaw != last_yaw || yaw_bias != last_yaw_bias) changed = compute_direction();
    update_mirrored();
    if (changed && direction >= 0) {
        const std::string variant = variant_name(motion_name.str(), style_, direction);
        if (const SpriteAnimation* animation = sprite_->GetAnimation(variant)) {
            // The switch keeps the phase and must not count as an end of the motion.
            const auto callback = sprite_->end_callback;
            void* user = sprite_->end_user;
            sprite_->end_callback = nullptr;
            sprite_->end_user = nullptr;
            const double length = length_of(variant);
            const double phase = length > 0 ? std::fmod(sprite_->elapsed, length) : 0.0;
            sprite_->SetAnimation(animation, sprite_->flags | ISprite::flag_playing, phase);
            sprite_->Advance(0);
            sprite_->flags &= ~ISprite::flag_playing;
            sprite_->end_callback = callback;
            sprite_->end_user = user;
        }
    }
    if (std::isnan(extra[2]))
        sprite_->flags &= ~ISprite::flag_fractional;
    else
        sprite_->flags |= ISprite::flag_fractional;
    sprite_->colour = colour;
    for (int i = 0; i < 3; ++i)
        sprite_->position[i] = position[i];
    sprite_->scale[0] = size[0];
    sprite_->scale[1] = size[1];
    sprite_->scale[2] = 1.0f;
    if (mirrored)
        sprite_->flags |= ISprite::flag_mirror_x;
    else
        sprite_->flags &= ~ISprite::flag_mirror_x;
}

void sprite_t::two_step_draw(int alpha, const render_param_t& params)
{
    std::unique_ptr<invert_colour_stages_t> invert;
    if (params.check_invert()) invert = std::make_unique<invert_colour_stages_t>();
    state_saver_t states;
    // A fading puppet keeps only its nearly opaque pixels in the depth-writing step.
    states.render(D3DRS_ALPHAREF, alpha < 255 ? 247 : 128);
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_ALPHATESTENABLE, TRUE);
    fog_off_t fog(sprite_);
    states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    states.render(D3DRS_ZWRITEENABLE, TRUE);
    sprite_->Draw3D(0);
    sprite_->Draw3D(1);
    states.render(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
    states.render(D3DRS_ZWRITEENABLE, FALSE);
    sprite_->Draw3D(0);
    sprite_->Draw3D(1);
}

void sprite_t::render(const pass_t& pass, int alpha, const render_param_t& params)
{
    if (!sprite_ || alpha == 0) return;
    switch (pass.kind) {
    case 1:
        if (!late_main_draw_) two_step_draw(alpha, params);
        break;
    case 3: {
        fog_off_t fog(sprite_);
        sprite_->Draw3D(3);
        break;
    }
    case 5: {
        if (late_main_draw_) {
            blend_restorer_t blend(graphic::default_blend_ex());
            two_step_draw(alpha, params);
        }
        fog_off_t fog(sprite_);
        if (params.has_parameters()) {
            render_params_t p;
            params.get_parameters(p);
            float saved_position[3], saved_scale[2] = {sprite_->scale[0], sprite_->scale[1]};
            for (int i = 0; i < 3; ++i) {
                saved_position[i] = sprite_->position[i];
                sprite_->position[i] = p.position[i];
            }
            sprite_->scale[0] = p.width;
            sprite_->scale[1] = p.height;
            sprite_->Draw3D(2);
            for (int i = 0; i < 3; ++i)
                sprite_->position[i] = saved_position[i];
            sprite_->scale[0] = saved_scale[0];
            sprite_->scale[1] = saved_scale[1];
        } else {
            sprite_->Draw3D(2);
        }
        break;
    }
    case 6: {
        fog_off_t fog(sprite_);
        sprite_->Draw3D(4);
        break;
    }
    default: break;
    }
}

} // namespace halvex::puppet
