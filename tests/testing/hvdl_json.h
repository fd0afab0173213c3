#pragma once
// hvdl documents for tests, written as readable JSON text. Needs nlohmann_json linked.
#include "hvlib/hvdl/writer.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hvdl_json {

inline void encode(const nlohmann::ordered_json& j, hvdl_writer_t::scope_t& s)
{
    using json = nlohmann::ordered_json;
    switch (j.type()) {
    case json::value_t::null: s.write_null(); break;
    case json::value_t::boolean: s.put_bool(j.get<bool>()); break;
    case json::value_t::number_integer: s.put_int64(j.get<std::int64_t>()); break;
    case json::value_t::number_unsigned: s.put_uint64(j.get<std::uint64_t>()); break;
    case json::value_t::number_float: s.put_real(j.get<double>()); break;
    case json::value_t::string: s.put_string(j.get<std::string>()); break;
    case json::value_t::array: {
        auto a = s.open_array();
        for (const json& e : j)
            encode(e, a);
        break;
    }
    case json::value_t::object: {
        auto o = s.open_object();
        for (auto it = j.begin(); it != j.end(); ++it) {
            o.key(it.key());
            encode(it.value(), o);
        }
        break;
    }
    default: break;
    }
}

// A document whose root is the JSON text's object (or array).
inline std::vector<std::uint8_t> from_json(const std::string& text)
{
    const auto j = nlohmann::ordered_json::parse(text);
    auto root = j.is_array() ? hvdl_writer_t::open_root_array() : hvdl_writer_t::open_root_object();
    if (j.is_array()) {
        for (const auto& e : j)
            encode(e, root);
    } else {
        for (auto it = j.begin(); it != j.end(); ++it) {
            root.key(it.key());
            encode(it.value(), root);
        }
    }
    return root.finish();
}

} // namespace hvdl_json
