#include "sprite/puppet/articulated_holder.h"

#include "graphics/state/scopes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace halvex::puppet {
namespace {

using articulated::animation_ref_t;
using articulated::blend_filter_t;

const blend_filter_t main_filter{1, 4};
const blend_filter_t add_filter{2};
const blend_filter_t subtract_filter{3};

// The bone sprite counts as visible only while the holder measures or draws it.
class visible_scope_t {
public:
    visible_scope_t(articulated::CArticulated& sprite, bool value) : sprite_(sprite), saved_(sprite.pose.visible)
    {
        sprite_.pose.visible = value;
    }
    ~visible_scope_t() { sprite_.pose.visible = saved_; }

private:
    articulated::CArticulated& sprite_;
    bool saved_;
};

} // namespace

articulated_t::articulated_t(const std::string& name, int name_style)
    : articulated_t(articulated::CArticulated::Create(name.c_str()), name_style)
{
}

articulated_t::articulated_t(articulated::CArticulated::ptr_t sprite, int name_style)
    : style_(name_style), sprite_(std::move(sprite)), self_(std::make_shared<articulated_t*>(this))
{
    if (sprite_) sprite_->pose.visible = false;
}

articulated_t::~articulated_t()
{
    if (sprite_) sprite_->onEnd = nullptr;
}

void articulated_t::collect_drawables(drawable_list_t& list)
{
    if (sprite_) list.push_back(sprite_);
}

bool articulated_t::has_animation(const std::string& name) const
{
    return sprite_ && sprite_->FindAnimation(name).valid();
}

double articulated_t::length_of(const animation_ref_t& ref)
{
    if (!ref.anime) return 0;
    const auto& s = ref.anime->settings;
    const double d = double(s.frameCount) / double(s.fps);
    return d >= DBL_MIN ? d : DBL_MIN;
}

double articulated_t::variant_length(const std::string& name)
{
    if (!sprite_) return 0;
    for (int digit : {1, 2, 3, 4, 0}) {
        const animation_ref_t ref = sprite_->FindAnimation(variant_name(name, style_, digit));
        if (ref.valid()) return length_of(ref);
    }
    // A motion drawn from one side only has no numbered variants.
    return motion_length(name);
}

double articulated_t::motion_length(const std::string& name)
{
    return sprite_ ? length_of(sprite_->FindAnimation(name)) : 0;
}

bool articulated_t::play_looped(const std::string& name, bool random)
{
    if (!sprite_) return false;
    const animation_ref_t ref = sprite_->FindAnimation(resolve(name, style_));
    if (!ref.valid()) return false;
    playing = true;
    sprite_->onEnd = nullptr;
    if (!sprite_->SetAnimation(ref, true, random ? random_phase(length_of(ref)) : 0.0)) {
        stop();
        return false;
    }
    return true;
}

bool articulated_t::play_looped_from(const std::string& name, double start)
{
    if (!sprite_) return false;
    const animation_ref_t ref = sprite_->FindAnimation(resolve(name, style_));
    if (!ref.valid()) {
        stop();
        return false;
    }
    playing = true;
    sprite_->onEnd = nullptr;
    if (!sprite_->SetAnimation(ref, true, looped_start(length_of(ref), start))) {
        stop();
        return false;
    }
    return true;
}

void articulated_t::repeat(const token_t& token, int& remaining, double overshoot)
{
    const auto alive = token.lock();
    if (!alive) return;
    articulated_t* self = *alive;
    if (--remaining > 0) {
        self->sprite_->SetAnimation(self->current_, false, overshoot);
        return;
    }
    self->stop();
}

bool articulated_t::play_times(const std::string& name, double start, int count)
{
    if (!sprite_) return false;
    const animation_ref_t ref = sprite_->FindAnimation(resolve(name, style_));
    if (!ref.valid()) return false;
    const double length = length_of(ref);
    normalise_start(length, start, count);
    playing = true;
    const token_t token = self_;
    bool ok;
    if (count > 0 && length > start) {
        sprite_->onEnd = [token, remaining = count](const articulated::CArticulated::ptr_t&, double overshoot) mutable {
            repeat(token, remaining, overshoot);
        };
        current_ = ref;
        ok = sprite_->SetAnimation(ref, false, start);
    } else {
        sprite_->onEnd = [token](const articulated::CArticulated::ptr_t&, double) {
            if (const auto alive = token.lock()) (*alive)->stop();
        };
        ok = sprite_->SetAnimation(ref, false, std::nextafter(length, std::numeric_limits<double>::infinity()));
    }
    if (!ok) {
        stop();
        return false;
    }
    return true;
}

void articulated_t::stop()
{
    if (sprite_) {
        sprite_->onEnd = nullptr;
        sprite_->playing = false;
    }
    playing = false;
}

void articulated_t::advance(double dt)
{
    if (sprite_) sprite_->Update(playing ? dt : 0.0);
}

void articulated_t::place(const render::prepare_context_t* context, const float position[3], const float size[2],
                          const float extra[3], std::uint32_t colour)
{
    if (!sprite_) return;
    auto& s = *sprite_;
    bool changed = false;
    if (yaw != last_yaw || yaw_bias != last_yaw_bias) changed = compute_direction();
    update_mirrored();
    if (changed && direction >= 0) {
        const animation_ref_t ref = s.FindAnimation(variant_name(motion_name.str(), style_, direction));
        if (ref.valid()) {
            // The switch keeps the time and the repeat counter.
            auto saved = std::move(s.onEnd);
            s.onEnd = nullptr;
            if (s.SetAnimation(ref, s.loop, s.time)) current_ = ref;
            s.Update(0);
            s.onEnd = std::move(saved);
        }
    }
    const float ground = extra[2];
    if (!(ground == s.pose.groundHeight || (std::isnan(ground) && std::isnan(s.pose.groundHeight)))) {
        s.pose.groundHeight = ground;
        s.pose.screenDirty = true;
    }
    if (s.pose.baseColor != colour) {
        s.pose.baseColor = colour;
        if (!s.pose.poseDirty) s.UpdateColors();
    }
    s.transform.worldPlaced = true;
    if (!std::equal(position, position + 3, s.transform.worldPosition) ||
        !std::equal(size, size + 2, s.transform.worldSize)) {
        s.SetWorldPosition(position);
        s.SetWorldSize(size);
        s.transform.transformDirty = true;
    }
    if (s.transform.flipX != mirrored) {
        s.transform.flipX = mirrored;
        s.transform.transformDirty = true;
    }
    if (context) {
        visible_scope_t visible(s, (colour >> 24) != 0);
        s.GetBounds(bounds_, nullptr, {});
    }
}

void articulated_t::draw(const blend_filter_t& filter, int alpha_reference)
{
    articulated::CViewSnapshot camera;
    camera.Capture();
    articulated::CExternalTransformRenderPreprocess3D pre(&camera, alpha_reference);
    pre.SetClipRect(bounds_[0], bounds_[1], bounds_[2], bounds_[3]);
    sprite_->Draw(pre, filter);
}

void articulated_t::main_draw(int alpha, const render_param_t& params)
{
    std::unique_ptr<invert_colour_stages_t> invert;
    if (params.check_invert()) invert = std::make_unique<invert_colour_stages_t>();
    state_saver_t fog;
    fog.render(D3DRS_FOGENABLE, FALSE);
    draw(main_filter, alpha < 255 ? 247 : 128);
}

void articulated_t::render(const pass_t& pass, int alpha, const render_param_t& params)
{
    if (!sprite_ || alpha == 0) return;
    visible_scope_t visible(*sprite_, true);
    switch (pass.kind) {
    case 1:
        if (!late_main_draw_ || pass.main_flag) main_draw(alpha, params);
        break;
    case 3: {
        state_saver_t fog;
        fog.render(D3DRS_FOGENABLE, FALSE);
        draw(subtract_filter, 0);
        break;
    }
    case 5: {
        if (late_main_draw_) {
            blend_restorer_t blend(graphic::default_blend_ex());
            main_draw(alpha, params);
        }
        state_saver_t fog;
        fog.render(D3DRS_FOGENABLE, FALSE);
        if (params.has_parameters()) {
            render_params_t p;
            params.get_parameters(p);
            float saved_position[3], saved_size[2];
            std::copy(sprite_->transform.worldPosition, sprite_->transform.worldPosition + 3, saved_position);
            std::copy(sprite_->transform.worldSize, sprite_->transform.worldSize + 2, saved_size);
            const float size[2] = {p.width, p.height};
            sprite_->SetWorldPosition(p.position);
            sprite_->SetWorldSize(size);
            sprite_->transform.transformDirty = true;
            draw(add_filter, 0);
            sprite_->SetWorldPosition(saved_position);
            sprite_->SetWorldSize(saved_size);
            sprite_->transform.transformDirty = true;
        } else {
            draw(add_filter, 0);
        }
        break;
    }
    default: break;
    }
}

} // namespace halvex::puppet
