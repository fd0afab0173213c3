#include "battle/act/log_makers.h"

#include "battle/system/system.h"

#include <utility>

namespace halvex::battle::logic {

std::vector<act::unit_id_t> two_unit_ids(const battle::unit::unit_t& first, const battle::unit::unit_t& second)
{
    return {act::unit_id_t(first.id), act::unit_id_t(second.id)};
}

} // namespace halvex::battle::logic

namespace halvex::battle::act {

show_log_t<0>::show_log_t(text_t&& line, std::weak_ptr<void>&& e, std::int32_t t)
    : timing_suborder_t<0>(t), sequence(battle::battle_event_serial), text(std::move(line)), extra(std::move(e))
{
}

std::unique_ptr<show_log_t<0>> show_log_t<0>::show_log_t_copy(const text_t& line, std::weak_ptr<void>&& e,
                                                              std::int32_t t)
{
    text_t shared = line;
    return std::make_unique<show_log_t<0>>(std::move(shared), std::move(e), t);
}

namespace {
template <int N> show_log_t<N>* append_moved(action_t& action, text_t& line)
{
    auto made = std::make_unique<show_log_t<N>>(std::move(line));
    show_log_t<N>* out = made.get();
    action.suborders.push_back(std::move(made));
    return out;
}
template <int N> show_log_t<N>* append_shared(action_t& action, const text_t& line)
{
    text_t shared = line;
    return append_moved<N>(action, shared);
}
} // namespace

std::unique_ptr<show_log_t<0>> make_show_log_0(text_t& line)
{
    return std::make_unique<show_log_t<0>>(std::move(line), std::weak_ptr<void>{}, 0);
}

show_log_t<0>* add_show_log_0(action_t& action, text_t& line)
{
    auto made = make_show_log_0(line);
    show_log_t<0>* out = made.get();
    action.suborders.push_back(std::move(made));
    return out;
}

show_log_t<1>* add_show_log_1(action_t& a, text_t& line)
{
    return append_moved<1>(a, line);
}
show_log_t<3>* add_show_log_3(action_t& a, text_t& line)
{
    return append_moved<3>(a, line);
}
show_log_t<3>* add_show_log_3_copy(action_t& a, const text_t& line)
{
    return append_shared<3>(a, line);
}
show_log_t<4>* add_show_log_4(action_t& a, text_t& line)
{
    return append_moved<4>(a, line);
}
show_log_t<4>* add_show_log_4_copy(action_t& a, const text_t& line)
{
    return append_shared<4>(a, line);
}
show_log_t<5>* add_show_log_5(action_t& a, text_t& line)
{
    return append_moved<5>(a, line);
}
show_log_t<6>* add_show_log_6(action_t& a, text_t& line)
{
    return append_moved<6>(a, line);
}
show_log_t<7>* add_show_log_7(action_t& a, text_t& line)
{
    return append_moved<7>(a, line);
}
show_log_t<8>* add_show_log_8(action_t& a, text_t& line)
{
    return append_moved<8>(a, line);
}
show_log_t<8>* add_show_log_8_copy(action_t& a, const text_t& line)
{
    return append_shared<8>(a, line);
}

log_t::log_t(const text_t& line) : sequence(battle::battle_event_serial), text(line)
{
    parallel = false;
}

std::unique_ptr<log_t> log_t::log_t_unit(const logic_unit_t& u, const text_t& line)
{
    auto out = std::make_unique<log_t>(line);
    out->unit = unit_id_t(u.id);
    out->parallel = true;
    return out;
}

std::unique_ptr<log_t> log_t::log_t_list_extra(std::vector<unit_id_t>&& ids, const text_t& line,
                                               const std::weak_ptr<void>& e)
{
    auto out = std::make_unique<log_t>(line);
    out->units = std::move(ids);
    out->extra = e;
    return out;
}

std::unique_ptr<log_t> log_t::log_t_list_delay(double d, std::vector<unit_id_t>&& ids, const text_t& line)
{
    auto out = std::make_unique<log_t>(line);
    out->units = std::move(ids);
    out->delay = d;
    return out;
}

std::unique_ptr<log_t> log_t::log_t_unit_delay(double d, const logic_unit_t& u, const text_t& line)
{
    auto out = log_t_unit(u, line);
    out->delay = d;
    return out;
}

std::unique_ptr<log_t> make_log(const text_t& line)
{
    return std::make_unique<log_t>(line);
}

std::unique_ptr<log_t> make_log_parallel(const text_t& line)
{
    auto out = std::make_unique<log_t>(line);
    out->parallel = true;
    return out;
}

std::unique_ptr<log_t> make_unit_log(const logic_unit_t& u, const text_t& line)
{
    auto out = std::make_unique<log_t>(line);
    out->unit = unit_id_t(u.id);
    return out;
}

std::shared_ptr<log_t> make_log_for(const logic_unit_t* other, const logic_unit_t& u, const text_t& line)
{
    return make_log_for_delayed(other, u, line, 0.0);
}

std::shared_ptr<log_t> make_log_for_delayed(const logic_unit_t* other, const logic_unit_t& u, const text_t& line,
                                            double d)
{
    auto out = std::make_shared<log_t>(line);
    out->bind(unit_id_t(u.id), other);
    out->delay = d;
    return out;
}

} // namespace halvex::battle::act
