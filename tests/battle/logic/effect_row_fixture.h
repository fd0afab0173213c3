#pragma once
// One effect row's action run from a user on a target as the executor runs it: the hit test
// decides the subject's hit state, then the action applies. The use's log lines are read back
// as text.
#include "battle/act/log_makers.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/use.h"
#include "condition_fixture.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class effect_row_fixture : public condition_fixture {
protected:
    struct outcome_t {
        bool hit = false, applied = false;
        std::int32_t hit_state = 0;
    };

    void TearDown() override
    {
        actions.clear();
        records.clear();
        use_act.reset();
        condition_fixture::TearDown();
    }
    conditions::logic::fighter_t& record(const std::shared_ptr<units::unit_t>& u)
    {
        return *records.emplace_back(std::make_unique<conditions::logic::fighter_t>(u));
    }
    // The action of `row` for a use by `user`; the first call makes the use's act action.
    template <class Action>
    Action& action_of(const std::shared_ptr<units::unit_t>& user, const halvex::info::skillinf_t& row)
    {
        rows.push_back(row);
        if (!use_act)
            use_act = conditions::act::make_action(conditions::act::user_t(*user, false, false), 0, false, nullptr, 0,
                                                   rows.back(), nullptr);
        auto made = std::make_unique<Action>(use_act.get(), &record(user), nullptr, nullptr, &rows.back(), nullptr);
        Action& a = *made;
        actions.push_back(std::move(made));
        return a;
    }
    template <class Action> outcome_t hit_and_apply(Action& a, const std::shared_ptr<units::unit_t>& target)
    {
        conditions::logic::fighter_t& t = record(target);
        conditions::act::subject_t& s = conditions::logic::subject_of(*use_act, *target);
        outcome_t out;
        out.hit = a.is_hit(t);
        s.hit_state = out.hit ? 2 : 0;
        out.applied = a.apply(s, t);
        out.hit_state = s.hit_state;
        return out;
    }
    std::vector<std::string> log_lines() const
    {
        std::vector<std::string> out;
        if (use_act)
            for (const auto& so : use_act->suborders)
                if (const auto* log = dynamic_cast<const conditions::act::show_log_t<0>*>(so.get()))
                    out.push_back(log->text.str());
        return out;
    }
    template <class T> std::vector<const T*> suborders_of() const
    {
        std::vector<const T*> out;
        if (use_act)
            for (const auto& so : use_act->suborders)
                if (const auto* t = dynamic_cast<const T*>(so.get())) out.push_back(t);
        return out;
    }

    std::shared_ptr<conditions::act::action_t> use_act;
    std::deque<halvex::info::skillinf_t> rows;
    std::vector<std::unique_ptr<conditions::logic::fighter_t>> records;
    std::vector<std::unique_ptr<conditions::logic::action_t>> actions;
};
