#pragma once
// The puppet holder over a frame-animated sprite. It drives the sprite's time itself (the
// frame driver neither advances nor draws it), counts repeats through the sprite's end
// callback and draws the sprite in the puppet's render passes.
#include "sprite/puppet/holder.h"

class ISprite;

namespace halvex::puppet {

// One sprite of two textures drawn in the scene as a puppet's sprite is, in two steps, with the
// device's states.
void warm_up_sprite_draw();
// Throwaway puppet draws for start-up warm-ups, with the device's states: a round shadow and a
// puppet's sprite. The round shadows' picture is read now and held until
// release_warm_up_pictures, so that the first floor finds it loaded.
void warm_up_puppet_draws();
void release_warm_up_pictures();

class sprite_t : public holder_t {
public:
    // A holder without a sprite: it plays and draws nothing.
    sprite_t() = default;
    // Loads the sprite file of the name with 3 mip levels (none when it does not load).
    sprite_t(const std::string& name, int name_style);
    // Over a sprite made by the caller; takes it over.
    sprite_t(ISprite* sprite, int name_style);
    ~sprite_t() override;

    void collect_drawables(drawable_list_t& list) override;
    bool late_main_draw() const override { return late_main_draw_; }
    void set_late_main_draw(bool value) override { late_main_draw_ = value; }
    std::unique_ptr<holder_t> clone() const override;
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

    ISprite* sprite() const { return sprite_; }
    int remaining_repeats() const { return remaining_; }

private:
    bool has_animation(const std::string& name) const override;
    double length_of(const std::string& name) const;
    // Stops and answers false when the sprite refused the animation.
    bool start(const std::string& animation, int flags, double start_time);
    void two_step_draw(int alpha, const render_param_t& params);
    static bool count_repeat(ISprite* sprite, double overrun, void* user);
    static bool finish(ISprite* sprite, double overrun, void* user);
    void finished();

    int style_ = 0;
    ISprite* sprite_ = nullptr;
    int remaining_ = 0;
    bool late_main_draw_ = false;
};

} // namespace halvex::puppet
