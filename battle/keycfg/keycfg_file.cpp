// The key binding file: one hvdl document, an array of three columns read as a table of
// rows (group, index within the group, stored value). Groups −1 and −2 hold the fixed keys,
// 1 to 14 the commands' bindings (code 5's two pairs share group 5), 100 to 109 the
// numbered bindings.
#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/keycfg/keycfg.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <exception>

namespace halvex::data {

namespace {

constexpr int key_config_file = 910;

struct columns_t {
    std::vector<std::int32_t> group;
    std::vector<std::uint32_t> index;
    std::vector<std::int32_t> value;
};

void key_config_add_row(columns_t& columns, std::int32_t group, std::uint32_t index, std::int32_t value)
{
    columns.group.push_back(group);
    columns.index.push_back(index);
    columns.value.push_back(value);
}

std::int32_t fixed_key_word(const std::array<std::uint8_t, 8>& keys, int first)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(keys[std::size_t(first + i)]) << (8 * i);
    return std::int32_t(v);
}

void set_fixed_keys(std::array<std::uint8_t, 8>& keys, int first, std::int32_t word)
{
    for (int i = 0; i < 4; ++i)
        keys[std::size_t(first + i)] = std::uint8_t(std::uint32_t(word) >> (8 * i));
}

bool is_number(const hvdl_node_t& node)
{
    const int type = node.type();
    return type == hvdl::type_int || type == hvdl::type_uint || type == hvdl::type_real;
}

// Anything that is not a number (a string, a container) reads as 0.
std::int32_t signed_cell(const hvdl_node_t& node)
{
    return is_number(node) ? hvdl_node_to_int_or(node, 0) : 0;
}
std::uint32_t unsigned_cell(const hvdl_node_t& node)
{
    return is_number(node) ? hvdl_node_to_uint_or(node, 0) : 0;
}

} // namespace

std::wstring key_config_path()
{
    const wchar_t* path = ResourcePathW(user_path_table, user_kind::save, key_config_file);
    return path ? std::wstring(path) : std::wstring();
}

std::vector<std::uint8_t> KEYCFG::encode() const
{
    columns_t columns;
    key_config_add_row(columns, -1, 0, fixed_key_word(fixed_keys, 0));
    key_config_add_row(columns, -2, 0, fixed_key_word(fixed_keys, 4));
    for_each_binding([&](int code, int index, const binding_t& b) {
        key_config_add_row(columns, code, std::uint32_t(index), b.value());
        return false;
    });
    auto root = hvdl_writer_t::open_root_array();
    {
        auto a = root.open_array();
        for (std::int32_t v : columns.group)
            a.put_int(v);
    }
    {
        auto b = root.open_array();
        for (std::uint32_t v : columns.index)
            b.put_uint(v);
    }
    {
        auto c = root.open_array();
        for (std::int32_t v : columns.value)
            c.put_int(v);
    }
    return root.finish();
}

std::optional<KEYCFG> KEYCFG::decode(std::span<const std::uint8_t> bytes, std::string* why)
{
    const auto fail = [why](const char* reason) -> std::optional<KEYCFG> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (bytes.empty()) return fail("is empty");
    const hvdl_result_t document = hvdl_deserialize(bytes);
    if (!document.ok()) return fail("is not a readable document");
    const hvdl_node_t& root = document.root;
    if (!root.is_array() || root.size() < 3) return fail("does not hold three columns");
    const hvdl_node_t a = root[0], b = root[1], c = root[2];
    if (!a.is_array() || !b.is_array() || !c.is_array()) return fail("has a column that is not an array");
    if (a.size() > b.size() || a.size() > c.size()) return fail("has a column shorter than the groups' column");

    // The earlier of two rows with one (group, index) wins; group 0 is no row.
    rows_t rows;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::int32_t group = signed_cell(a[i]);
        if (group != 0) rows.emplace(std::pair(group, unsigned_cell(b[i])), signed_cell(c[i]));
    }
    const auto row = [&rows](std::int32_t group, std::uint32_t index) -> const std::int32_t* {
        const auto it = rows.find({group, index});
        return it == rows.end() ? nullptr : &it->second;
    };

    KEYCFG config = make_empty();
    const std::int32_t* low = row(-1, 0);
    const std::int32_t* high = row(-2, 0);
    if (low && high) {
        set_fixed_keys(config.fixed_keys, 0, *low);
        set_fixed_keys(config.fixed_keys, 4, *high);
    }
    config.fill_defaults(rows);
    config.fill_target_defaults(rows);
    for (int k = 0; k < int(config.numbered.size()); ++k)
        if (const std::int32_t* value = row(100 + k, 0)) config.numbered[std::size_t(k)].set_value(*value);
    return config;
}

void KEYCFG::load()
{
    const std::wstring path = key_config_path();
    std::optional<KEYCFG> read;
    if (!path.empty() && FileExistsWide(path.c_str())) {
        std::string why;
        try {
            const file_buffer_t file = load_file(path.c_str());
            if (!file)
                why = "is empty or cannot be read";
            else
                read = decode(std::span<const std::uint8_t>(file.data(), file.size()), &why);
        } catch (const std::exception& e) {
            why = std::string("cannot be read (") + e.what() + ")";
        }
        if (!read)
            log_write_line(format("KEYCFG::load: error: the key binding file (user file %d) %s; the default keys are "
                                  "used\r\n",
                                  key_config_file, why.c_str())
                               .c_str());
    }
    *this = read ? std::move(*read) : make_defaults();
    reset_bindings();
}

bool KEYCFG::save() const
{
    const std::wstring path = key_config_path();
    if (path.empty()) return false;
    const std::vector<std::uint8_t> bytes = encode();
    return SaveFile(path.c_str(), [&bytes](_CFile& file) { return file.write(bytes.data(), DWORD(bytes.size())); }) !=
           0;
}

KEYCFG& key_config()
{
    static KEYCFG config = [] {
        KEYCFG c;
        c.load();
        return c;
    }();
    return config;
}

} // namespace halvex::data
