#include "sprite/puppet/puppet_data.h"

#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "hvlib/hvdl/read.h"

#include <bit>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace halvex::puppet {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool is_number(const hvdl_node_t& node)
{
    const int t = node.type();
    return node.is_scalar() && t >= 4 && t <= 6;
}

bool is_text(const hvdl_node_t& node)
{
    const int t = node.type();
    return node.is_scalar() && (t == 7 || t == 11);
}

// One shared string per distinct upper-cased name for the length of a load.
class pool_t {
public:
    pool_t() { names_.max_load_factor(1.0f); }
    name_t operator()(const name_t& text) { return *names_.insert(text.upper()).first; }

private:
    std::unordered_set<name_t, name_hash_t> names_{8};
};

std::shared_ptr<std::vector<anime_part_t>> read_parts(const hvdl_node_t& list, pool_t& pool)
{
    auto parts = std::make_shared<std::vector<anime_part_t>>();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const hvdl_node_t entry = list[i];
        if (!entry.is_array() || entry.size() == 0) continue;
        const hvdl_node_t first = entry[std::size_t(0)];
        if (!first.is_scalar() || (first.type() != 4 && first.type() != 5)) continue;
        anime_part_t part;
        part.flags = std::uint32_t(hvdl_node_to_int_or(first, 0)) & ~anime_part_t::end_marker;
        std::size_t next = 1;
        const auto element = [&]() -> hvdl_node_t { return next < entry.size() ? entry[next++] : hvdl_node_t(); };
        if (part.flags & anime_part_t::has_duration) {
            const hvdl_node_t e = element();
            if (e) part.set_duration(hvdl_read_real(e, 0.0));
        }
        if (part.flags & anime_part_t::has_count) {
            const hvdl_node_t e = element();
            if (e) part.set_count(hvdl_node_to_int_or(e, 0));
        }
        if (part.flags & anime_part_t::has_offset) {
            const hvdl_node_t e = element();
            if (e) part.offset = hvdl_read_real(e, 0.0);
        }
        if (part.flags & anime_part_t::has_name) {
            const hvdl_node_t e = element();
            if (auto text = hvdl_node_to_string(e)) part.name = pool(*text);
        }
        parts->push_back(std::move(part));
    }
    return parts;
}

void read_motion(puppet_inf_t& record, const name_t& name, const hvdl_node_t& value, pool_t& pool)
{
    anime_ptr motion;
    const auto entry = [&]() -> anime_inf_t& {
        if (!motion) {
            anime_ptr& slot = record.motions[name];
            if (!slot) slot = std::make_shared<anime_inf_t>();
            motion = slot;
        }
        return *motion;
    };
    const auto set_parts = [&](const hvdl_node_t& list) {
        auto parts = read_parts(list, pool);
        if (!parts->empty()) entry().raw->parts = std::move(parts);
    };
    if (value.is_array()) {
        // A bare list is a motion of parts only, without timing normalisation.
        set_parts(value);
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const name_t key = value.key(i);
        if (key.size() != 2) continue;
        const hvdl_node_t v = value[i];
        switch (key[1]) {
        case 'A':
            if (v.is_array()) set_parts(v);
            break;
        case 'E':
            if (v.is_array()) {
                event_map_t events = read_events(v);
                if (!events.empty()) entry().events = std::move(events);
            }
            break;
        case 'L':
            if (is_number(v)) entry().raw->L = hvdl_read_real(v, 0.0);
            break;
        case 'H':
            if (is_number(v)) {
                entry().raw->H = hvdl_read_real(v, 0.0);
                motion->raw->flag = true;
            }
            break;
        case 'D':
            if (is_number(v)) {
                entry().raw->D = hvdl_read_real(v, nan);
                motion->raw->flag = true;
            }
            break;
        case 'P':
            if (is_number(v)) entry().pull = float(hvdl_read_real(v, nan));
            break;
        case 'V':
            if (is_text(v))
                if (auto text = hvdl_node_to_string(v)) entry().follow_up = pool(*text);
            break;
        default: break;
        }
    }
    if (motion && motion->raw) {
        auto& raw = *motion->raw;
        if (raw.L > 0) {
            raw.H += raw.L;
            raw.D += raw.L; // NaN stays NaN
        } else if (raw.L < 0) {
            raw.L = -raw.L;
        }
    }
}

void read_puppet(puppet_inf_t& record, const hvdl_node_t& puppet, int flat, int model, pool_t& pool)
{
    bool has_motion = false;
    for (std::size_t i = 0; i < puppet.size(); ++i) {
        const name_t key = puppet.key(i);
        const hvdl_node_t v = puppet[i];
        if (key.view() == ".l") {
            if (v.is_array()) {
                for (std::size_t j = 0; j < v.size(); ++j)
                    if (auto text = hvdl_node_to_string(v[j])) record.points.push_back(*text);
            } else if (auto text = hvdl_node_to_string(v)) {
                record.points.push_back(*text);
            }
        } else if (key.view() == ".s") {
            const auto add = [&](const hvdl_node_t& n) {
                if (auto index = hvdl_read_u32(n)) {
                    record.shadow_points.push_back(*index);
                } else if (n.type() == 7 || n.type() == 11) {
                    // A number written as text.
                    const std::uint32_t bad = std::numeric_limits<std::uint32_t>::max();
                    const auto text = hvdl_node_to_string(n);
                    if (text && !text->empty() &&
                        text->view().find_first_not_of("0123456789") == std::string_view::npos) {
                        const std::uint32_t value = hvdl_node_to_uint_or(n, bad);
                        record.shadow_points.push_back(value);
                    }
                }
            };
            if (v.is_array()) {
                for (std::size_t j = 0; j < v.size(); ++j)
                    add(v[j]);
            } else {
                add(v);
            }
        } else {
            has_motion = true;
            if (v.is_object() || v.is_array()) read_motion(record, pool(key), v, pool);
        }
    }
    if (has_motion) {
        record.flat = flat;
        record.model = model;
    }
}

} // namespace

double anime_part_t::duration() const
{
    return std::bit_cast<double>(slot);
}

int anime_part_t::count() const
{
    return int(std::uint32_t(slot));
}

void anime_part_t::set_duration(double seconds)
{
    slot = std::bit_cast<std::uint64_t>(seconds);
}

void anime_part_t::set_count(int count)
{
    slot = (slot & 0xFFFFFFFF00000000ull) | std::uint32_t(count);
}

anime_inf_t::raw_t::raw_t() : D(nan) {}

anime_inf_t::anime_inf_t() : pull(std::numeric_limits<float>::quiet_NaN()) {}

puppet_inf_t* shared_t::find(int kind, const name_t& name)
{
    const auto k = kinds.find(kind);
    if (k == kinds.end()) return nullptr;
    const auto p = k->second.find(name);
    return p == k->second.end() ? nullptr : &p->second;
}

std::string shared_t::load(std::span<const std::uint8_t> bytes)
{
    const hvdl_result_t result = hvdl_deserialize(bytes);
    if (!result.ok() || !result.root)
        return bytes.empty() ? std::string() : halvex::format("the %zu bytes do not decode", bytes.size());
    // The document's own end: a file cut short does not decode, and one with more after it is
    // damaged too.
    const std::size_t used = static_cast<std::size_t>(result.end - bytes.data());
    if (used != bytes.size()) return halvex::format("the document ends at byte %zu of %zu", used, bytes.size());
    load(result.root);
    return {};
}

void shared_t::load(const hvdl_node_t& root)
{
    if (!root.is_object()) return;
    pool_t pool;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const name_t key = root.key(i);
        const hvdl_node_t members = root[i];
        if (key.size() != 1 || !members.is_object()) continue;
        // Lower-case "a" and "s" mark flat name styles ("%s_00") and "m" a single model; the
        // kind is the upper-case letter either way.
        const int letter = static_cast<unsigned char>(key[0]);
        const int flat = letter == 'a' || letter == 's' ? 1 : 0;
        const int model = letter == 'm' ? 1 : 0;
        const int kind = letter == 'a' || letter == 'm' || letter == 's' ? letter - ('a' - 'A') : letter;
        for (std::size_t j = 0; j < members.size(); ++j) {
            const hvdl_node_t puppet = members[j];
            if (!puppet.is_object()) continue;
            read_puppet(find_or_add(kind, pool(members.key(j))), puppet, flat, model, pool);
        }
    }
}

std::shared_ptr<shared_t> shared_t::acquire()
{
    static std::weak_ptr<shared_t> live;
    if (auto table = live.lock()) return table;
    auto table = std::make_shared<shared_t>();
    if (const char* path = ResourcePath(resource_path_table, resource_kind::data, "btPuppet")) {
        const file_buffer_t file = load_file(path);
        if (file) {
            const std::string why = table->load(std::span<const std::uint8_t>(file.data(), file.size()));
            if (!why.empty())
                log_printf("btPuppet: error: %s: no puppet has motions of its own. \"%s\"", why.c_str(), path);
        }
    }
    live = table;
    return table;
}

} // namespace halvex::puppet
