#include "battle/info/bt_param.h"

#include "hvlib/hvdl/data_file.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace halvex::info {
namespace {

std::unique_ptr<bt_param_holder_t> current;

// A signed decimal integer from the key's leading digits; 0 when there are none.
std::int32_t key_id(std::string_view key)
{
    std::int32_t id = 0;
    std::from_chars(key.data(), key.data() + key.size(), id);
    return id;
}

double key_weight(std::string_view key)
{
    double w = 0.0;
    std::from_chars(key.data(), key.data() + key.size(), w);
    return w;
}

const hvdl_node_t& empty_record()
{
    static const hvdl_result_t document = [] {
        auto root = hvdl_writer_t::open_root_object();
        return hvdl_deserialize(root.finish());
    }();
    return document.root;
}

std::uint32_t id_of(const hvdl_node_t& node)
{
    return hvdl_is_number(node) ? hvdl_node_to_uint_or(node, 0) : 0;
}

} // namespace

bool hvdl_is_number(const hvdl_node_t& node)
{
    return node.is_scalar() && (node.type() == 4 || node.type() == 5 || node.type() == 6);
}

std::unique_ptr<bt_param_holder_t> bt_param_read(hvdl_result_t document)
{
    auto holder = std::make_unique<bt_param_holder_t>();
    holder->document = std::move(document);
    const hvdl_node_t& root = holder->document.root;
    if (!root.is_object()) return holder;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const hvdl_node_t value = root[i];
        const std::int32_t id = key_id(root.key(i).view());
        if (value.is_object() && id != 0) holder->records.emplace(id, value); // the first of an id stays
    }
    return holder;
}

void bt_param_install(std::unique_ptr<bt_param_holder_t> holder)
{
    current = std::move(holder);
}

hvdl_node_t bt_param_record(std::int32_t id)
{
    if (!current) bt_param_install(bt_param_read(load_data_file("btParam")));
    const auto it = current->records.find(id);
    return it != current->records.end() ? it->second : empty_record();
}

double bt_param_real(const hvdl_node_t& record, const char* member, double def)
{
    const hvdl_node_t value = record[member];
    if (hvdl_is_number(value)) return hvdl_read_real(value, def);
    for (std::size_t i = 0; value.is_array() && i < value.size(); ++i)
        if (hvdl_is_number(value[i])) return hvdl_read_real(value[i], def);
    return def;
}

double bt_param_real_at(const hvdl_node_t& record, const char* member, double def,
                        const std::function<unsigned()>& index_source)
{
    const hvdl_node_t value = record[member];
    if (!value) return def;
    if (hvdl_is_number(value)) return hvdl_read_real(value, def);
    if (!value.is_array()) return def;
    const std::size_t index = index_source(); // an empty source throws std::bad_function_call
    if (index < value.size()) {
        for (std::size_t i = index; i < value.size(); ++i)
            if (hvdl_is_number(value[i])) return hvdl_read_real(value[i], def);
        return def;
    }
    const hvdl_node_t last = value.size() ? value[value.size() - 1] : hvdl_node_t();
    return hvdl_is_number(last) ? hvdl_read_real(last, def) : def;
}

dropped_candidates_t bt_param_deliverables(const hvdl_node_t& record, std::size_t index)
{
    dropped_candidates_t out;
    const hvdl_node_t list = record["deliverable"];
    if (!list.is_array() || list.size() == 0) return out;
    hvdl_node_t table;
    if (index < list.size()) {
        for (std::size_t i = index; i < list.size() && !table; ++i)
            if (list[i].is_object()) table = list[i];
    } else if (list[list.size() - 1].is_object()) {
        table = list[list.size() - 1];
    }
    if (!table) return out;
    const auto add = [&](double w, std::uint32_t id) {
        if (id == 0) return;
        out.candidates.push_back({w, id});
        out.total += w;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double w = key_weight(table.key(i).view());
        if (!(w > 0.0) || !std::isfinite(w)) continue; // an infinite weight would swamp every draw
        const hvdl_node_t value = table[i];
        if (value.is_array()) {
            const std::size_t n = value.size();
            for (std::size_t k = 0; k < n; ++k)
                add(w / double(n), id_of(value[k]));
        } else {
            add(w, id_of(value));
        }
    }
    return out;
}

} // namespace halvex::info
