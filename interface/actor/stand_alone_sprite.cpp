#include "interface/actor/stand_alone_sprite.h"

#include "base/object.h"
#include "core/core.h"
#include "graphics/device/application.h"
#include "interface/actor/actor_puppets.h"
#include "sprite/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halvex::Interface {

namespace {

// Clamped before the conversion, so a NaN or huge alpha gives a byte and not undefined behaviour.
std::uint32_t with_alpha(std::uint32_t colour, double byte)
{
    const int alpha = byte > 0.0 ? int(std::min(byte, 255.0)) : 0;
    return (colour & 0x00ffffffu) | std::uint32_t(alpha) << 24;
}

class sprite_t : public draw::node_t,
                 public advancer::node_t,
                 public puppet_t,
                 public pre_shared::enable_pre_shared_from_this<sprite_t> {
public:
    sprite_t(core::core_t& core, const actorinf_t& record, const D3DXVECTOR2& position, float scale,
             std::int32_t priority, double alpha)
        : draw::node_t(priority), advancer::node_t(0), base_{position.x, position.y}
    {
        char name[32];
        std::snprintf(name, sizeof name, "unit\\ch%03d", record.number);
        sprite_.reset(ISprite::Create(name, 1));
        if (!sprite_) return;
        for (const char* motion : {"STAND_1", "RUN_1", "BASIC_1"})
            if (sprite_->SetAnimationByName(motion, 0x18, 0.0)) break;
        sprite_->position[0] = position.x;
        sprite_->position[1] = position.y;
        sprite_->position[2] = 0.0f;
        sprite_->scale[0] = sprite_->scale[1] = sprite_->scale[2] = scale;
        sprite_->blend_mode = 2;
        sprite_->colour = with_alpha(sprite_->colour, alpha * 255);
        auto self = shared_from_this();
        core.draws.add(self);
        if (record.has_flag(actorinf_t::floating_bit)) core.advancers.add(self);
    }

    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing || !(gate.dt > 0) || !sprite_) return;
        phase_ += 2.0 * gate.dt;
        sprite_->position[0] = base_[0];
        sprite_->position[1] = base_[1] + float(std::sin(phase_) * 5.0 * display_scale);
    }
    void draw(draw::state_t&) override { draw(); }
    void draw() override
    {
        if (!sprite_ || (sprite_->colour >> 24) == 0) return;
        sprite_->flags |= 1;
        sprite_->Draw(true);
        sprite_->flags &= ~1;
    }
    void set_alpha(double alpha) override
    {
        if (sprite_) sprite_->colour = with_alpha(sprite_->colour, alpha * 255 + 0.5);
    }

private:
    std::unique_ptr<ISprite> sprite_;
    float base_[2];
    double phase_ = 0.0;
};

} // namespace

std::shared_ptr<puppet_t> load_stand_alone_puppet(core::core_t& core, std::int32_t race_id, const D3DXVECTOR2& position,
                                                  float scale, std::int32_t priority, double alpha)
{
    const actorinf_t* record = unit_info(race_id);
    if (!record) return nullptr;
    return make_pre_shared<sprite_t>(core, *record, position, scale, priority, alpha);
}

void install_puppet_loader()
{
    class loader_t final : public puppet_loader_t {
    public:
        std::shared_ptr<puppet_t> load(core::core_t& core, std::int32_t race_id, const D3DXVECTOR2& position,
                                       float scale, std::int32_t priority, double alpha) override
        {
            return load_stand_alone_puppet(core, race_id, position, scale, priority, alpha);
        }
    };
    static loader_t loader;
    set_puppet_loader(&loader);
}

} // namespace halvex::Interface
