#pragma once
// Turn services for a test: what it sets answers, the rest goes to `base` (the units' own, or
// a main node's own services).
#include "battle/main/turn_driver.h"

#include <functional>
#include <memory>
#include <optional>

struct settable_services_t final : halvex::battle::turn_services_t {
    using context_t = halvex::battle::turn_context_t;
    using unit_t = halvex::battle::unit::unit_t;
    using orders_t = halvex::battle::act::order_list_t;

    std::function<std::int32_t(context_t&, unit_t& unit, std::int32_t mode, std::int32_t pass, bool step_flag,
                               bool last, bool reacted_side)>
        on_decide;
    std::function<bool()> on_pending_step;
    std::function<bool(unit_t& player, orders_t&)> on_pop_item;
    std::function<std::shared_ptr<unit_t>(context_t&)> on_take_arrival;
    std::function<std::int32_t(context_t&, const halvex::battle::logic::unit_moves_t&, std::int32_t value)>
        on_present_moves;
    std::function<void(context_t&, const halvex::battle::reaction_run_t&)> on_run_reaction;
    std::optional<std::int32_t> checked_cell;
    halvex::battle::turn_services_t* base = &halvex::battle::own_turn_services();

    std::int32_t decide(context_t& context, unit_t& unit, std::int32_t mode, std::int32_t pass, bool step_flag,
                        bool last, bool reacted_side) override
    {
        return on_decide ? on_decide(context, unit, mode, pass, step_flag, last, reacted_side)
                         : base->decide(context, unit, mode, pass, step_flag, last, reacted_side);
    }
    bool pending_step(halvex::battle::system_t& system) override
    {
        return on_pending_step ? on_pending_step() : base->pending_step(system);
    }
    bool pop_item(unit_t& player, orders_t& orders) override
    {
        return on_pop_item ? on_pop_item(player, orders) : base->pop_item(player, orders);
    }
    std::shared_ptr<unit_t> take_arrival(context_t& context) override
    {
        return on_take_arrival ? on_take_arrival(context) : base->take_arrival(context);
    }
    std::int32_t present_moves(context_t& context, const halvex::battle::logic::unit_moves_t& moves,
                               std::int32_t value) override
    {
        return on_present_moves ? on_present_moves(context, moves, value) : base->present_moves(context, moves, value);
    }
    void run_reaction(context_t& context, const halvex::battle::reaction_run_t& run) override
    {
        if (on_run_reaction)
            on_run_reaction(context, run);
        else
            base->run_reaction(context, run);
    }
    std::int32_t player_check_cell() override { return checked_cell ? *checked_cell : base->player_check_cell(); }
};
