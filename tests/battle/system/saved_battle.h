#pragma once
// A populated battle on the sample dungeon's first floor, its state record, and tools to
// compare records (ids renumbered in order of appearance) and to damage them member by member.
#include "battle/data/game_records.h"
#include "battle/floor/floor.h"
#include "battle/info/tables.h"
#include "battle/system/battle_state.h"
#include "battle/system/floor_load.h"
#include "battle/system/marked_ids.h"
#include "battle/system/system.h"
#include "battle/unit/save_records.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"
#include "system_fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace saved_battle {

using bytes_t = std::vector<std::uint8_t>;

// Floor objects of the sample table are items only: these records join it for the tests.
inline constexpr std::int32_t pit_id = 0x01000071, alarm_id = 0x01000072, stone_id = 0x01000073;
inline constexpr std::int32_t slime_id = 101, herb_id = 0x21000001, sample_valet = 0x20000100;

inline bytes_t state_bytes(halvex::battle::system_t& system)
{
    auto root = hvdl_writer_t::open_root_object();
    halvex::battle::write_battle_state(system, root);
    return root.finish();
}

// The sample "btUnit" with the test's floor objects added, sorted by id again.
inline bytes_t unit_table_with_floor_objects(const bytes_t& table)
{
    constexpr std::size_t record = 76, header = 16;
    std::vector<bytes_t> rows;
    for (std::size_t at = header; at + record <= table.size(); at += record)
        rows.emplace_back(table.begin() + std::ptrdiff_t(at), table.begin() + std::ptrdiff_t(at + record));
    const auto add = [&](std::int32_t id, std::int32_t kind) {
        bytes_t row(record, 0);
        std::memcpy(row.data(), &id, 4);
        std::memcpy(row.data() + 12, &kind, 4);
        rows.push_back(row);
    };
    add(pit_id, 3);
    add(alarm_id, 4);
    add(stone_id, 2);
    const auto key = [](const bytes_t& r) {
        std::int32_t k;
        std::memcpy(&k, r.data(), 4);
        return k;
    };
    std::sort(rows.begin(), rows.end(), [&](const bytes_t& a, const bytes_t& b) { return key(a) < key(b); });
    bytes_t out(header);
    const std::uint32_t head[4] = {0x31444C46u, std::uint32_t(header + record * rows.size()), std::uint32_t(record),
                                   std::uint32_t(rows.size())};
    std::memcpy(out.data(), head, sizeof head);
    for (const bytes_t& r : rows)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// A copy of a document with changes: `change` sees every member and element by its path
// ("units/2/hug2") and keeps it, drops it or gives a replacement.
struct change_t {
    enum { keep, drop, replace } what = keep;
    bytes_t value; // a root array whose first element replaces the value
};
using change_fn = std::function<change_t(const std::string& path)>;

inline change_t dropped()
{
    return {change_t::drop, {}};
}
template <class Write> change_t replaced(Write write)
{
    auto root = hvdl_writer_t::open_root_array();
    write(static_cast<hvdl_writer_t::scope_t&>(root));
    return {change_t::replace, root.finish()};
}

inline void copy_value(const hvdl_node_t& node, hvdl_writer_t::scope_t& out, const std::string& path,
                       const change_fn& change);

inline void copy_scalar(const hvdl_node_t& node, hvdl_writer_t::scope_t& out)
{
    const auto payload = node.payload();
    switch (node.type()) {
    case hvdl::type_null: out.write_null(); break;
    case hvdl::type_false: out.put_bool(false); break;
    case hvdl::type_true: out.put_bool(true); break;
    case hvdl::type_int: out.put_int64(*hvdl_read_i64(node)); break;
    case hvdl::type_uint: out.put_uint64(*hvdl_read_u64(node)); break;
    case hvdl::type_real: out.put_real(hvdl_read_real(node, 0.0)); break;
    case hvdl::type_string: out.put_string(reinterpret_cast<const char*>(payload.data()), payload.size()); break;
    default: out.put_binary(payload.data(), payload.data() + payload.size()); break;
    }
}

// Copies one member or element, as `change` says; the key of a member is written only when
// the member stays.
inline void copy_entry(const hvdl_node_t& node, hvdl_writer_t::scope_t& out, const std::string& path,
                       const std::string* key, const change_fn& change)
{
    const change_t c = change(path);
    if (c.what == change_t::drop) return;
    if (key) out.key(*key);
    if (c.what == change_t::keep) return copy_value(node, out, path, change);
    const hvdl_result_t doc = hvdl_deserialize(c.value);
    copy_value(doc.root[std::size_t(0)], out, path, [](const std::string&) { return change_t{}; });
}

inline void copy_value(const hvdl_node_t& node, hvdl_writer_t::scope_t& out, const std::string& path,
                       const change_fn& change)
{
    const std::string prefix = path.empty() ? "" : path + "/";
    if (node.is_array()) {
        auto a = out.open_array();
        for (std::size_t i = 0; i < node.size(); ++i)
            copy_entry(node[i], a, prefix + std::to_string(i), nullptr, change);
    } else if (node.is_object()) {
        auto o = out.open_object();
        for (std::size_t i = 0; i < node.size(); ++i) {
            const std::string key(node.key(i).c_str(), node.key(i).size());
            copy_entry(node[i], o, prefix + key, &key, change);
        }
    } else {
        copy_scalar(node, out);
    }
}

inline bytes_t edited(const bytes_t& bytes, const change_fn& change)
{
    const hvdl_result_t doc = hvdl_deserialize(bytes);
    auto root = hvdl_writer_t::open_root_object();
    for (std::size_t i = 0; i < doc.root.size(); ++i) {
        const std::string key(doc.root.key(i).c_str(), doc.root.key(i).size());
        copy_entry(doc.root[i], root, key, &key, change);
    }
    return root.finish();
}

// A readable form of a state record with object ids numbered in order of appearance, so that
// two records of the same battle made under different ids compare equal.
inline std::string canonical(const bytes_t& bytes)
{
    const hvdl_result_t doc = hvdl_deserialize(bytes);
    std::map<std::int64_t, int> order;
    for (const char* list : {"units", "lowers"}) {
        const hvdl_node_t records = doc.root[list];
        for (std::size_t i = 0; i < records.size(); ++i)
            order.emplace(hvdl_node_to_int_or(records[i]["unit"], 0), int(order.size()));
    }
    const auto id = [&](const hvdl_node_t& n) {
        const auto v = hvdl_read_i64(n);
        if (!v) return std::string("?");
        const auto it = order.find(*v);
        return it == order.end() ? std::string("#gone") : "#" + std::to_string(it->second);
    };
    std::ostringstream out;
    std::function<void(const hvdl_node_t&, const std::string&)> walk = [&](const hvdl_node_t& n,
                                                                           const std::string& path) {
        const bool ids = path.ends_with("/unit") || path.starts_with("hi/") || path.find("/hug2/") != std::string::npos;
        if (n.is_array() || n.is_object()) {
            for (std::size_t i = 0; i < n.size(); ++i) {
                const std::string key =
                    n.is_object() ? std::string(n.key(i).c_str(), n.key(i).size()) : std::to_string(i);
                // Only the first two elements of a carry link are ids.
                if (path.ends_with("/hug2") && i >= 2) {
                    out << path << "/" << key << " = " << hvdl_node_to_int_or(n[i], 0) << "\n";
                    continue;
                }
                walk(n[i], path.empty() ? key : path + "/" + key);
            }
            return;
        }
        if (path == "marker") {
            const hvdl_result_t marks = hvdl_deserialize(n.payload());
            out << path << " =";
            std::vector<std::string> listed;
            // A marked id whose object is gone is not part of the battle.
            for (std::size_t i = 0; i < marks.root.size(); ++i)
                if (const std::string s = id(marks.root[i]); s != "#gone") listed.push_back(s);
            std::sort(listed.begin(), listed.end());
            for (const auto& s : listed)
                out << " " << s;
            out << "\n";
            return;
        }
        out << path << " = ";
        if (ids && n.type() == hvdl::type_int) {
            out << id(n);
        } else if (n.type() == hvdl::type_binary) {
            std::uint64_t h = 1469598103934665603ull;
            for (const std::uint8_t b : n.payload())
                h = (h ^ b) * 1099511628211ull;
            out << "binary " << n.payload().size() << " bytes #" << std::hex << h << std::dec;
        } else {
            out << std::string(hvdl_node_to_string_or(n, hvdl_string_t("")).c_str());
        }
        out << "\n";
    };
    walk(doc.root, "");
    return out.str();
}

} // namespace saved_battle
