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

// Gives the actor a puppet over a copyable body.
inline void give_copyable_puppet(core::core_t& core, actor_t& actor)
{
    actor.puppet = std::make_shared<puppet::puppet_t>(&core, 'S', puppet::name_t("COPYABLE"), 1.0f,
                                                      std::make_unique<copyable_holder_t>(), true);
}

} // namespace halvex::Interface::testing
