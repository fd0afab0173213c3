#pragma once
// The makers of battle-log lines: suborders of an action, shown at one of its timing points,
// and turn-level orders, shown in turn order. A maker that "moves" takes over the caller's
// text (leaving it empty); one that "copies" shares it.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"

#include <memory>
#include <vector>

namespace halvex::battle::logic {
// The two units' ids, first then second.
std::vector<act::unit_id_t> two_unit_ids(const battle::unit::unit_t& first, const battle::unit::unit_t& second);
} // namespace halvex::battle::logic

namespace halvex::battle::act {

std::unique_ptr<show_log_t<0>> make_show_log_0(text_t& line);
// These append to the action's suborders and return the new line.
show_log_t<0>* add_show_log_0(action_t& action, text_t& line);
show_log_t<1>* add_show_log_1(action_t& action, text_t& line);
show_log_t<3>* add_show_log_3(action_t& action, text_t& line);
show_log_t<3>* add_show_log_3_copy(action_t& action, const text_t& line);
show_log_t<4>* add_show_log_4(action_t& action, text_t& line);
show_log_t<4>* add_show_log_4_copy(action_t& action, const text_t& line);
show_log_t<5>* add_show_log_5(action_t& action, text_t& line);
show_log_t<6>* add_show_log_6(action_t& action, text_t& line);
show_log_t<7>* add_show_log_7(action_t& action, text_t& line);
show_log_t<8>* add_show_log_8(action_t& action, text_t& line);
show_log_t<8>* add_show_log_8_copy(action_t& action, const text_t& line);

// Bound to nobody: joined after every running command.
std::unique_ptr<log_t> make_log(const text_t& line);
// Bound to nobody, beside the main sequence.
std::unique_ptr<log_t> make_log_parallel(const text_t& line);
// Bound to the unit, in its sequence.
std::unique_ptr<log_t> make_unit_log(const logic_unit_t& unit, const text_t& line);
// With a second unit: bound to both, in sequence; without: to the unit, beside the sequence.
std::shared_ptr<log_t> make_log_for(const logic_unit_t* other, const logic_unit_t& unit, const text_t& line);
std::shared_ptr<log_t> make_log_for_delayed(const logic_unit_t* other, const logic_unit_t& unit, const text_t& line,
                                            double delay);

} // namespace halvex::battle::act
