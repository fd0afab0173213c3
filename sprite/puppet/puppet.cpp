#include "sprite/puppet/puppet.h"

#include "sprite/puppet/effect_holder.h"
#include "sprite/puppet/shadow.h"

namespace halvex::puppet {

puppet_t::puppet_t(core::core_t* core, int kind, const name_t& name, float scale, bool fast_turn, bool no_register)
    : impl_(std::make_shared<implement_t>(core, kind, name, scale, fast_turn))
{
    impl_->owner = this;
    impl_->request_builtin_passives();
    if (!no_register) impl_->register_in_core();
}

puppet_t::puppet_t(core::core_t* core, int kind, const name_t& name, float scale, std::unique_ptr<holder_t> holder,
                   bool no_register)
    : impl_(std::make_shared<implement_t>(core, kind, name, scale, false, std::move(holder)))
{
    impl_->owner = this;
    impl_->request_builtin_passives();
    if (!no_register) impl_->register_in_core();
}

puppet_t::puppet_t(core::core_t* core, int effect_id, const effect_params_t& p, bool no_register)
    : impl_(std::make_shared<implement_t>(
          core, effect_id, std::make_unique<effect_t>(effect_id, p.keep_own_group, p.param, p.param_a, p.param_b)))
{
    impl_->owner = this;
    if (!no_register) impl_->register_in_core();
}

puppet_t::puppet_t(std::shared_ptr<implement_t> impl) : impl_(std::move(impl))
{
    impl_->owner = this;
}

puppet_t::~puppet_t()
{
    // Anything still holding the implementation must not reach this handle.
    impl_->owner = nullptr;
}

std::shared_ptr<puppet_t> puppet_t::clone() const
{
    std::unique_ptr<holder_t> holder = impl_->holder->clone();
    if (!holder) return nullptr;
    auto impl = std::make_shared<implement_t>(*impl_, std::move(holder));
    if (const auto& s = impl_->shadow) impl->set_shadow(s->offset(), s->size_factor(), s->strength());
    std::shared_ptr<puppet_t> out(new puppet_t(std::move(impl)));
    out->impl_->select_motion(true);
    out->impl_->register_in_core();
    return out;
}

void puppet_t::set_render_callback(implement_t::render_callback_t callback)
{
    impl_->render_callback = std::move(callback);
    impl_->holder->set_render_callback(impl_.get());
}

void puppet_t::set_mirror(bool mirror)
{
    holder_t& h = *impl_->holder;
    if (h.mirror_request == mirror) return;
    h.mirror_request = mirror;
    h.update_mirrored();
}

void puppet_t::advance_and_prepare(double dt)
{
    impl_->holder->advance(dt);
    impl_->prepare_values(nullptr);
}

} // namespace halvex::puppet
