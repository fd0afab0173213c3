#pragma once
// Turn services for a benchmark: each decision goes to `on_decide`, which may hand it on to the
// units' own services (`own`); everything else is the units' own.
#include "battle/main/turn_driver.h"

#include <functional>
#include <memory>

namespace bench_battle {

struct deciding_services_t final : halvex::battle::turn_services_t {
    using context_t = halvex::battle::turn_context_t;
    using unit_t = halvex::battle::unit::unit_t;

    std::int32_t decide(context_t& context, unit_t& unit, std::int32_t mode, std::int32_t pass, bool step_flag,
                        bool last, bool reacted_side) override
    {
        return on_decide ? on_decide(context, unit, mode, pass, step_flag, last, reacted_side)
                         : own().decide(context, unit, mode, pass, step_flag, last, reacted_side);
    }
    bool pending_step(halvex::battle::system_t& system) override { return own().pending_step(system); }
    bool pop_item(unit_t& player, halvex::battle::act::order_list_t& orders) override
    {
        return own().pop_item(player, orders);
    }
    std::shared_ptr<unit_t> take_arrival(context_t& context) override { return own().take_arrival(context); }
    std::int32_t present_moves(context_t& context, const halvex::battle::logic::unit_moves_t& moves,
                               std::int32_t value) override
    {
        return own().present_moves(context, moves, value);
    }
    void run_reaction(context_t& context, const halvex::battle::reaction_run_t& run) override
    {
        own().run_reaction(context, run);
    }
    std::int32_t player_check_cell() override { return own().player_check_cell(); }
    static halvex::battle::turn_services_t& own() { return halvex::battle::own_turn_services(); }

    std::function<std::int32_t(context_t&, unit_t&, std::int32_t mode, std::int32_t pass, bool step_flag, bool last,
                               bool reacted_side)>
        on_decide;
};

} // namespace bench_battle
