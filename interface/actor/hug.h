#pragma once
// A hug: the hugging actor's puppet hops onto the hugged actor, rides beside it on the side it
// came from, and hops back to its own place when released. The hug holds both actors weakly
// and places the puppet once a frame, before the draw.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/render/container.h"
#include "core/suicider/node.h"
#include "interface/actor/actor.h"
#include "interface/command/command.h"

#include <cstdint>
#include <memory>

namespace halvex::Interface {

class actor_t::hug_t : public pre_shared::enable_pre_shared_from_this<hug_t>,
                       public render::node_t,
                       public advancer::node_t,
                       public suicider::node_t {
public:
    enum state_t : std::int32_t { lifting, holding, putting_down, ended };
    // Seconds of the hop onto the target and of the hop back.
    static constexpr double hop_seconds = 0.3;

    hug_t(actor_t& target, actor_t& hugger, bool immediate);

    // Places the hugger's puppet (the render pass's prepare).
    void prepare(const render::prepare_context_t* context) override;
    void render(const render::pass_context_t&) override {}
    void advance(const advancer::input_gate_t& gate) override;

    // At once: ends without putting the puppet back. Otherwise hops back from where it is.
    void release(bool immediate);

    std::weak_ptr<actor_t> target_ref;
    std::weak_ptr<actor_t> hugger_ref;
    std::weak_ptr<puppet::puppet_t> puppet_ref;
    passive_handle pose;
    std::int32_t state = lifting;
    double elapsed;
    core::vec3_t start;
    core::vec3_t target_pos;
    core::vec3_t target_offset;
    std::shared_ptr<core::vec3_t> published;

private:
    void place_beside(const actor_t& on, const actor_t& by);
    void put_down(const actor_t& by);
};

// The hugger takes up the target; a hug of the same target goes on as it is.
void hug(actor_t& hugger, actor_t& target, bool immediate);
// As hug, at the target's side from the first frame, ending any running hug at once.
void hug_now(actor_t& hugger, actor_t& target);

// The facade's hugs: callbacks on the hugger's unit that skip their work when a unit has no
// actor.
std::shared_ptr<actor_callback_t> make_hug_callback(implement_t& implement, std::int32_t unit_id, std::int32_t other_id,
                                                    bool immediate);
std::shared_ptr<actor_callback_t> make_hug_now_callback(implement_t& implement, std::int32_t unit_id,
                                                        std::int32_t other_id);
// Releases the unit's hug with the hop back.
std::shared_ptr<actor_callback_t> make_unhug_callback(implement_t& implement, std::int32_t unit_id);

} // namespace halvex::Interface
