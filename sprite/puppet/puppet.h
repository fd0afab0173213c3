#pragma once
// The handle users keep of a puppet: the dungeon's unit actors and the act playback hold it
// shared; the core's containers hold the implementation only weakly.
#include "sprite/puppet/implement.h"

namespace halvex::puppet {

class puppet_t {
public:
    struct effect_params_t {
        bool keep_own_group = false;
        int param = 0;
        float param_a = 0, param_b = 0;
    };

    // A puppet of the data's kind letter and (upper-case) name.
    puppet_t(core::core_t* core, int kind, const name_t& name, float scale, bool fast_turn = false,
             bool no_register = false);
    // A puppet of the data's kind and name over a holder made by the caller (tools, tests).
    puppet_t(core::core_t* core, int kind, const name_t& name, float scale, std::unique_ptr<holder_t> holder,
             bool no_register = false);
    // An effect puppet showing effect `effect_id`.
    puppet_t(core::core_t* core, int effect_id, const effect_params_t& params, bool no_register = false);
    ~puppet_t();
    puppet_t(const puppet_t&) = delete;
    puppet_t& operator=(const puppet_t&) = delete;

    // A copy for an afterimage, or none when the holder cannot be copied.
    std::shared_ptr<puppet_t> clone() const;

    std::shared_ptr<double> add_shared_value(double value) { return impl_->add_opacity(value); }
    std::shared_ptr<void> add_passive(const name_t& name, std::int32_t priority, bool flag,
                                      std::shared_ptr<void> attachment = nullptr)
    {
        return impl_->find_or_add_passive(name, std::move(attachment), priority, flag);
    }
    std::shared_ptr<implement_t::passive_t> current_passive() const { return impl_->current_passive(); }
    // Plays the motion once; NaN or 0 as minimum length for none.
    std::pair<bool, const timing_t*> play_motion(const name_t& name, double minimum_length = 0.0)
    {
        return impl_->play_motion(name, minimum_length);
    }
    double motion_length(const name_t& name) { return impl_->find_anime(name, 0).timing.end; }
    void set_render_callback(implement_t::render_callback_t callback);
    void push_invert(const std::shared_ptr<bool>& value) { impl_->push_invert(value); }
    std::vector<std::shared_ptr<bool>> invert_list() const { return impl_->invert_list(); }
    void adopt_inverts(const std::vector<std::shared_ptr<bool>>& values, bool deduplicate)
    {
        impl_->adopt_inverts(values, deduplicate);
    }
    void set_mirror(bool mirror);
    void advance_and_prepare(double dt);
    std::unique_ptr<locater_t> make_locater(const name_t& name) { return impl_->make_locater(name); }
    std::unique_ptr<locater_t> make_locater_at(int index) { return impl_->make_locater_at(index); }
    void set_shadow(const D3DXVECTOR3& offset, float k, float strength) { impl_->set_shadow(offset, k, strength); }
    void set_default_pull(float a, float b) { impl_->set_default_pull(a, b); }

    implement_t& impl() const { return *impl_; }
    const std::shared_ptr<implement_t>& shared_impl() const { return impl_; }

private:
    explicit puppet_t(std::shared_ptr<implement_t> impl);

    std::shared_ptr<implement_t> impl_;
};

} // namespace halvex::puppet
