#pragma once
// Shared helpers of the puppet tests: puppet data written as JSON, a holder that records what
// the puppet asks of it, and a recording effect table.
#include "core/effect_port.h"
#include "sprite/puppet/holder.h"
#include "sprite/puppet/puppet_data.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace puppet_test {

// The hvdl document of a JSON text (numbers with a fraction go as reals).
std::vector<std::uint8_t> hvdl_from_json(const std::string& json);

// Holds the live data table for a test, filled from JSON.
struct data_scope {
    std::shared_ptr<halvex::puppet::shared_t> table;
    explicit data_scope(const std::string& json);
};

// A holder over named animations of given lengths; it records every call.
class fake_holder_t : public halvex::puppet::holder_t {
public:
    std::map<std::string, double> animations;
    std::vector<std::string> calls;
    bool fine = false;
    double advanced = 0;
    std::vector<double> steps;
    int placed = 0;
    std::uint32_t last_colour = 0;
    float last_size[2] = {0, 0};

    void collect_drawables(halvex::puppet::drawable_list_t&) override {}
    double variant_length(const std::string& name) override;
    double motion_length(const std::string& name) override;
    bool play_looped(const std::string& name, bool random) override;
    bool play_looped_from(const std::string& name, double start) override;
    bool play_times(const std::string& name, double start, int count) override;
    void stop() override;
    bool needs_fine_steps() const override { return fine; }
    void advance(double dt) override;
    void place(const halvex::render::prepare_context_t*, const float*, const float* size, const float*,
               std::uint32_t colour) override;
    void render(const halvex::puppet::pass_t&, int, const halvex::puppet::render_param_t&) override {}
    std::unique_ptr<holder_t> clone() const override;

private:
    bool has_animation(const std::string& name) const override { return animations.count(name) != 0; }
};

// Render parameters without a placement.
struct fake_render_param_t : halvex::puppet::render_param_t {
    bool invert = false;
    bool has_parameters() const override { return false; }
    void get_parameters(halvex::puppet::render_params_t&) const override {}
    bool check_invert() const override { return invert; }
};

// The effect table as a recorder: effects are numbered from 1 in creation order.
struct effect_record {
    std::vector<halvex::core::EffectRequest> dispatched;
    std::vector<bool> group_flag_at_dispatch;
    std::set<int> registered, held, destroyed;
    std::map<int, std::vector<float>> positions;
    std::map<int, std::vector<float>> scales;
    std::vector<std::vector<float>> puffs, clouds; // x, y, z, size
    bool create = true;
};
effect_record& effects();
// Installs the recorder and clears it; reset_effect_port() puts the idle port back.
void install_fake_effects();
inline int effect_number(CEffect* e)
{
    return int(reinterpret_cast<std::intptr_t>(e));
}

} // namespace puppet_test
