#include "interface/hud/world_stop.h"

#include "core/core.h"
#include "core/has_3d.h"
#include "interface/actor/take_along.h"
#include "interface/command/command.h"
#include "interface/implement.h"

namespace halvex::Interface {

namespace {

class invert_wrapper_t final : public core::pass_wrapper_t {
public:
    void around_pass(core::has_3d_t& render_state, bool begin, int pass) override
    {
        invert_colour_draw_hook(
            begin, pass,
            std::static_pointer_cast<graphic::inverted_colour_state_t>(render_state.inverted_colour.lock()));
    }
};
invert_wrapper_t invert_wrapper;

} // namespace

void install_invert_hook(core::has_3d_t& render_state)
{
    render_state.set_pass_wrapper(&invert_wrapper);
}

namespace {

// The render state keeps the token and the inverted-colour state weakly: a live stop's are
// shared, else new ones are made (without a render state they only last with the holder).
std::shared_ptr<world_stop_holder_t> make_holder(core::has_3d_t* render_state)
{
    std::shared_ptr<int> token = render_state ? render_state->world_token.lock() : nullptr;
    if (!token) {
        token = std::make_shared<int>(0);
        if (render_state) render_state->world_token = token;
    }
    std::shared_ptr<graphic::inverted_colour_state_t> inverted;
    if (render_state)
        inverted = std::static_pointer_cast<graphic::inverted_colour_state_t>(render_state->inverted_colour.lock());
    if (!inverted) {
        if (render_state) install_invert_hook(*render_state);
        inverted = std::make_shared<graphic::inverted_colour_state_t>();
        if (render_state) render_state->inverted_colour = inverted;
    }
    return std::make_shared<world_stop_holder_t>(std::move(inverted), std::move(token));
}

} // namespace

std::shared_ptr<callback_t> the_world(implement_t& implement,
                                      std::function<void(std::shared_ptr<void> holder)> function)
{
    return implement.call([&implement, function = std::move(function)] {
        std::shared_ptr<void> holder = make_holder(implement.core().hook_3d().get());
        implement.world_stop = holder;
        for (const auto& [unit_id, actor] : implement.actors)
            if (actor && actor->effect_option) attach(*actor, holder, true);
        if (function) function(std::move(holder));
    });
}

void join_world_stop(implement_t& implement, actor_t& actor)
{
    if (const auto live = implement.world_stop.lock()) attach(actor, live, true);
}

std::shared_ptr<callback_t> make_attach_callback(implement_t& implement, std::int32_t unit_id,
                                                 std::shared_ptr<void> owner)
{
    return implement.call([&implement, unit_id, owner = std::move(owner)] {
        if (!owner) return;
        if (const actor_ptr actor = implement.find_actor(unit_id); actor && actor->effect_option)
            attach(*actor, owner, false);
    });
}

} // namespace halvex::Interface
