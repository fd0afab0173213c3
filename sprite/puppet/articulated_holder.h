#pragma once
// The puppet holder over a bone sprite: plays motions as bone-sprite animations, repeats them
// through onEnd, places the bone sprite in the scene and draws it one blend group at a time.
#include "sprite/bone/articulated.h"
#include "sprite/puppet/holder.h"

namespace halvex::puppet {

class articulated_t : public holder_t {
public:
    articulated_t(const std::string& name, int name_style);
    // Over a bone sprite already made (tests, tools).
    articulated_t(articulated::CArticulated::ptr_t sprite, int name_style);
    ~articulated_t() override;

    void collect_drawables(drawable_list_t& list) override;
    bool late_main_draw() const override { return late_main_draw_; }
    void set_late_main_draw(bool value) override { late_main_draw_ = value; }
    double variant_length(const std::string& name) override;
    double motion_length(const std::string& name) override;
    bool play_looped(const std::string& name, bool random) override;
    bool play_looped_from(const std::string& name, double start) override;
    bool play_times(const std::string& name, double start, int count) override;
    void stop() override;
    void advance(double dt) override;
    void place(const render::prepare_context_t* context, const float position[3], const float size[2],
               const float extra[3], std::uint32_t colour) override;
    void render(const pass_t& pass, int alpha, const render_param_t& params) override;

    const articulated::CArticulated::ptr_t& sprite() const { return sprite_; }
    const float* screen_bounds() const { return bounds_; }

private:
    bool has_animation(const std::string& name) const override;
    static double length_of(const articulated::animation_ref_t& ref);
    // The repeat counter and the finisher reach the holder through this token, so a share of
    // the bone sprite that outlives the holder calls nothing.
    using token_t = std::weak_ptr<articulated_t*>;
    static void repeat(const token_t& token, int& remaining, double overshoot);
    void draw(const articulated::blend_filter_t& filter, int alpha_reference);
    void main_draw(int alpha, const render_param_t& params);

    int style_ = 0;
    articulated::CArticulated::ptr_t sprite_;
    articulated::animation_ref_t current_;
    float bounds_[4] = {0, 0, 0, 0};
    bool late_main_draw_ = false;
    std::shared_ptr<articulated_t*> self_;
};

} // namespace halvex::puppet
