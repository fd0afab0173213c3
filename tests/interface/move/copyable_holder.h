#pragma once
// A puppet body that draws nothing and can be copied, for the moves that leave copies of an
// actor's puppet behind (warp, blur).
#include "interface/actor/actor.h"
#include "sprite/puppet/puppet.h"

#include <memory>
#include <string>

namespace halvex::Interface::testing {

class copyable_holder_t : public puppet::holder_t {
public:
    void collect_drawables(puppet::drawable_list_t&) override {}
    std::unique_ptr<holder_t> clone() const override
    {
        auto copy = std::make_unique<copyable_holder_t>();
        copy_base_to(*copy);
        return copy;
    }
    double variant_length(const std::string&) override { return 0.0; }
    double motion_length(const std::string&) override { return 0.0; }
    bool play_looped(const std::string&, bool) override { return true; }
    bool play_looped_from(const std::string&, double) override { return true; }
    bool play_times(const std::string&, double, int) override { return true; }
    void stop() override {}
    void advance(double) override {}
    void place(const render::prepare_context_t*, const float*, const float*, const float*, std::uint32_t) override {}
    void render(const puppet::pass_t&, int, const puppet::render_param_t&) override {}
};

// A copyable body with one named point at a fixed offset from where the puppet stands.
class anchored_holder_t : public copyable_holder_t {
public:
    struct point_t : puppet::locater_t {
        const D3DXVECTOR3* base;
        D3DXVECTOR3 offset, at;
        const D3DXMATRIX* matrix() override { return nullptr; }
        const D3DXVECTOR3* position() override
        {
            at = *base + offset;
            return &at;
        }
        const D3DXVECTOR3* direction() override { return nullptr; }
        const D3DXVECTOR3* scale() override { return nullptr; }
        const D3DXQUATERNION* rotation() override { return nullptr; }
        const D3DXVECTOR3* translation() override { return nullptr; }
        bool decompose(D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) override { return false; }
    };

    std::unique_ptr<puppet::locater_t> make_locater(const std::weak_ptr<void>&, const std::string&) override
    {
        auto point = std::make_unique<point_t>();
        point->base = base;
        point->offset = offset;
        return point;
    }

    const D3DXVECTOR3* base = nullptr;
    D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
};

// Gives the actor a puppet whose point 0 lies `offset` from where the puppet stands.
inline void give_anchored_puppet(core::core_t& core, actor_t& actor, const D3DXVECTOR3& offset)
{
    auto holder = std::make_unique<anchored_holder_t>();
    anchored_holder_t& body = *holder;
    actor.puppet =
        std::make_shared<puppet::puppet_t>(&core, 'S', puppet::name_t("ANCHORED"), 1.0f, std::move(holder), true);
    actor.puppet->impl().record->points = {puppet::name_t("ANCHOR")};
    body.base = &actor.puppet->impl().position;
    body.offset = offset;
    const core::vec3_t at = actor.position();
    actor.puppet->impl().position = {at.x, at.y, at.z};
}

// Gives the actor a puppet over a copyable body.
inline void give_copyable_puppet(core::core_t& core, actor_t& actor)
{
    actor.puppet = std::make_shared<puppet::puppet_t>(&core, 'S', puppet::name_t("COPYABLE"), 1.0f,
                                                      std::make_unique<copyable_holder_t>(), true);
}

} // namespace halvex::Interface::testing
