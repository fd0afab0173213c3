#pragma once
// A condition sink that hands every change to a function of the test.
#include "battle/logic/conditions/conditions.h"

#include <functional>
#include <utility>

namespace halvex::battle {

class condition_sink_fn_t final : public logic::condition_sink_t {
public:
    using fn_t = std::function<void(act::action_t& act, unit::unit_t& unit, const logic::condition_ids_t& before,
                                    const logic::condition_ids_t& now, const logic::condition_ids_t& touched)>;
    condition_sink_fn_t() = default;
    explicit condition_sink_fn_t(fn_t fn) : fn_(std::move(fn)) {}
    void change(act::action_t& act, unit::unit_t& unit, const logic::condition_ids_t& before,
                const logic::condition_ids_t& now, const logic::condition_ids_t& touched) override
    {
        if (fn_) fn_(act, unit, before, now, touched);
    }

private:
    fn_t fn_;
};

} // namespace halvex::battle
