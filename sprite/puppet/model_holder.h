#pragma once
// The puppet holder over an X-file model: motions are animation sets, cross-faded by how long
// the previous motion ran; the model turns smoothly toward the puppet's yaw and is drawn by
// the scene's model passes, which call the puppet's model render callback.
#include "sprite/puppet/holder.h"

#include <deque>

struct CModel;

namespace halvex::puppet {

class model_t : public holder_t {
public:
    struct history_entry_t {
        int set = -1;
        double length = 0;
        int track_mode = 0;
        double elapsed = 0;
    };
    static constexpr std::size_t history_size = 10;

    // Loads "mesh\<name>.x" with its material description; without `owner` no render
    // callback is installed.
    model_t(const std::string& name, int model_flag, bool fast_turn, implement_t* owner);
    // Over a model already loaded (takes one reference).
    model_t(CModel* model, bool fast_turn);
    ~model_t() override;

    void collect_drawables(drawable_list_t&) override {}
    void snap_facing() override { turned_yaw_ = unset_turn(); }
    std::unique_ptr<locater_t> make_locater(const std::weak_ptr<void>& owner, const std::string& point) override;
    double variant_length(const std::string& name) override { return motion_length(name); }
    double motion_length(const std::string& name) override;
    bool play_looped(const std::string& name, bool random) override;
    bool play_looped_from(const std::string& name, double start) override;
    bool play_times(const std::string& name, double start, int count) override;
    void stop() override;
    bool needs_fine_steps() const override { return true; }
    void advance(double dt) override;
    void place(const render::prepare_context_t* context, const float position[3], const float size[2],
               const float extra[3], std::uint32_t colour) override;
    void render(const pass_t& pass, int alpha, const render_param_t& params) override;

    CModel* model() const { return model_; }
    float turned_yaw() const { return turned_yaw_; }
    const std::deque<history_entry_t>& history() const { return history_; }
    int current_set() const { return current_set_; }
    // The cross-fade a new motion of length L would get now (may fall back to an earlier
    // motion of the history, which it then restores on the model).
    double cross_fade(double length);

private:
    static float unset_turn();
    // The set index and its length; index -1 when the model has no set of that name.
    int find_set(const std::string& name, double& length) const;
    bool play(int set, double length, int track_mode, bool counted, double fade, double start);
    void update(double seconds);
    void turn(double dt);
    static void finish(void* event, void* user);

    CModel* model_ = nullptr;
    [[maybe_unused]] int model_flag_ = 0; // kept as made; no draw reads it yet
    int remaining_ = 0;
    double repeat_time_left_ = 0;
    int current_set_ = -1;
    float placed_position_[3] = {0, 0, 0};
    float placed_size_[2] = {0, 0};
    float placed_yaw_ = 0;
    float turned_yaw_;
    float turn_rate_;
    int placed_alpha_ = 0;
    std::deque<history_entry_t> history_;
};

} // namespace halvex::puppet
