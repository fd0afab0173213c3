#include "battle/btConfig/bt_config.h"

#include "base/log.h"
#include "hvlib/hvdl/data_file.h"
#include "hvlib/hvdl/read.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* source = "battle\\btConfig";
constexpr const char* data_file_name = "btConfig";
std::unique_ptr<std::vector<data_value_t>> table;

void error_line(int line, const std::string& text)
{
    logstream_instance() << source << "(" << line << "): error: " << text << log_endl;
}

void log_unknown(std::size_t index, const hvdl_node_t& node)
{
    std::ostringstream text;
    text << "unknown config type. " << index << ":";
    data_value_text(text, hvdl_to_value(node));
    error_line(__LINE__, text.str());
}

data_value_t read_value(const hvdl_node_t& node, std::size_t index)
{
    if (!node.is_scalar()) {
        log_unknown(index, node);
        return {};
    }
    switch (node.type()) {
    case 5: return data_value_t(static_cast<unsigned long long>(hvdl_node_to_uint_or(node, 0)));
    case 4: return data_value_t(static_cast<long long>(hvdl_node_to_int_or(node, 0)));
    case 6: {
        const double d = hvdl_read_real(node, 0.0);
        // A real that a float holds exactly is a float entry; any other a held double.
        if (static_cast<double>(static_cast<float>(d)) == d) return data_value_t(static_cast<float>(d));
        return data_value_t::hold(d);
    }
    case 2: return data_value_t(false);
    case 3: return data_value_t(true);
    default: log_unknown(index, node); return {};
    }
}

void check_markers()
{
    int k = 0;
    for (int id : halvex::battle::bt_config_checker_ids) {
        const data_value_t* entry = bt_config_find(id);
        std::ostringstream text;
        text << "mismatch config id. #" << id << " checker" << k++;
        if (!entry) {
            error_line(__LINE__, text.str());
            continue;
        }
        const bool integer = entry->tag() == data_value_t::tag_int64 || entry->tag() == data_value_t::tag_uint64;
        if (!integer || static_cast<std::uint32_t>(entry->uint64_value()) != halvex::battle::bt_config_marker) {
            text << " is ";
            data_value_text(text, *entry);
            error_line(__LINE__, text.str());
        }
    }
}

} // namespace

void bt_config_ensure_loaded()
{
    if (table) return;
    auto loaded = std::make_unique<std::vector<data_value_t>>();
    try {
        const hvdl_result_t document = load_data_file(data_file_name);
        if (document.ok() || document.root) {
            if (!document.root.is_array()) throw std::runtime_error("not array");
            loaded->reserve(document.root.size());
            for (std::size_t i = 0; i < document.root.size(); ++i)
                loaded->push_back(read_value(document.root[i], i));
        }
    } catch (const std::exception& e) {
        hvdl_deserialize_error(hvdl_error_t(e.what()), std::string_view(data_file_name));
        loaded->clear();
    } catch (...) {
        hvdl_deserialize_error(hvdl_error_t("unknown."), std::string_view(data_file_name));
        loaded->clear();
    }
    table = std::move(loaded);
    check_markers();
}

const data_value_t* bt_config_find(int id)
{
    bt_config_ensure_loaded();
    if (id < 0 || static_cast<std::size_t>(id) >= table->size()) return nullptr;
    return &(*table)[static_cast<std::size_t>(id)];
}

std::int32_t bt_config_get_int(int id, std::int32_t def)
{
    const data_value_t* entry = bt_config_find(id);
    if (!entry) return def;
    const data_value_t v = entry->as_int64();
    return v.tag() == data_value_t::tag_int64 ? static_cast<std::int32_t>(v.int64_value()) : 0;
}

float bt_config_get_float(int id, float def)
{
    const data_value_t* entry = bt_config_find(id);
    if (!entry) return def;
    const data_value_t v = entry->as_float();
    return v.tag() == data_value_t::tag_real ? v.real_value() : 0.0f;
}

double bt_config_get_real(int id, double def)
{
    const data_value_t* entry = bt_config_find(id);
    if (!entry) return def;
    // Read in place: a converted double would be held on the heap, and this is asked every turn.
    double d = 0.0;
    return entry->to_double(d) ? d : def;
}

void bt_config_unload()
{
    table.reset();
}
