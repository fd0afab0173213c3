#pragma once
// The battle parameters "btParam": an hvdl object whose object members are parameter records
// keyed by their id in decimal. Summon and trap actions read weighted delivery lists and
// numbers from them.
#include "battle/info/dropped.h"
#include "hvlib/hvdl/document.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace halvex::info {

struct bt_param_holder_t {
    hvdl_result_t document;
    std::map<std::int32_t, hvdl_node_t> records;
};
// Reads a document into a holder (the loading routine without the file).
std::unique_ptr<bt_param_holder_t> bt_param_read(hvdl_result_t document);
// Makes the holder current and destroys the previous one; null drops the parameters, so the
// file is read again on next use.
void bt_param_install(std::unique_ptr<bt_param_holder_t> holder);

// The record of an id, or an empty record on which every member lookup fails.
hvdl_node_t bt_param_record(std::int32_t id);
// A number member, or the first number of an array member; else the default.
double bt_param_real(const hvdl_node_t& record, const char* member, double def);
// The number of an array member at the index the source gives (the first number from there
// on; past the end, the last element when it is a number); a single number as it is.
// An array member with an empty source throws std::bad_function_call.
double bt_param_real_at(const hvdl_node_t& record, const char* member, double def,
                        const std::function<unsigned()>& index_source);
// The weighted ids of the delivery table chosen by the index.
dropped_candidates_t bt_param_deliverables(const hvdl_node_t& record, std::size_t index);

bool hvdl_is_number(const hvdl_node_t& node);

} // namespace halvex::info
