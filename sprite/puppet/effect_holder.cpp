#include "sprite/puppet/effect_holder.h"

namespace halvex::puppet {

effect_t::effect_t(int effect_id, bool keep_own_group, int param, float param_a, float param_b)
    : effect_id_(effect_id), keep_own_group_(keep_own_group)
{
    request_.id = effect_id;
    request_.variant = param;
    request_.param = param_a;
    request_.param2 = param_b;
}

effect_t::~effect_t()
{
    remove();
}

void effect_t::remove()
{
    core::remove_effect(live_);
    live_ = nullptr;
}

void effect_t::place(const render::prepare_context_t*, const float position[3], const float size[2], const float*,
                     std::uint32_t colour)
{
    auto& s = core::effect_port();
    const int alpha = int(colour >> 24);
    if (alpha <= 16) {
        remove();
        request_.id = effect_id_;
        return;
    }
    const std::array<float, 3> p{position[0], position[1], position[2]};
    if (live_) {
        if (p != request_.position) {
            request_.position = p;
            s.set_position(live_, request_.position.data());
        }
        if (size[1] != request_.scale) {
            request_.scale = size[1];
            s.set_scale(live_, request_.scale);
        }
        return;
    }
    if (request_.id == 0) return; // consumed; waits for a fade out and in
    effect_id_ = request_.id;
    request_.position = p;
    request_.scale = size[1];
    request_.orientation[0] = yaw;
    {
        core::creation_group_scope_t group(!keep_own_group_);
        live_ = s.dispatch(request_);
    }
    request_.id = 0;
    if (!live_) return;
    if (!s.registered(live_)) s.register_effect(live_, 1);
    s.set_held(live_);
    s.set_position(live_, request_.position.data());
    s.set_scale(live_, request_.scale);
}

} // namespace halvex::puppet
