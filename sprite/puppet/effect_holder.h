#pragma once
// The holder of an effect puppet: it creates its effect when the puppet is first placed
// visibly, keeps it at the puppet's position and height, removes it when the puppet fades out
// and creates a fresh one when it fades in again. The effect draws itself.
#include "core/effect_port.h"
#include "sprite/puppet/holder.h"

namespace halvex::puppet {

class effect_t : public holder_t {
public:
    effect_t(int effect_id, bool keep_own_group, int param, float param_a, float param_b);
    ~effect_t() override;

    void collect_drawables(drawable_list_t&) override {}
    double variant_length(const std::string&) override { return 0; }
    double motion_length(const std::string&) override { return 0; }
    bool play_looped(const std::string&, bool) override { return false; }
    bool play_looped_from(const std::string&, double) override { return false; }
    bool play_times(const std::string&, double, int) override { return false; }
    void stop() override {}
    void advance(double) override {}
    void place(const render::prepare_context_t* context, const float position[3], const float size[2],
               const float extra[3], std::uint32_t colour) override;
    void render(const pass_t&, int, const render_param_t&) override {}

    CEffect* live_effect() const { return live_; }
    const core::EffectRequest& request() const { return request_; }

private:
    void remove();

    core::EffectRequest request_;
    int effect_id_;
    CEffect* live_ = nullptr;
    bool keep_own_group_;
};

} // namespace halvex::puppet
