#pragma once
// The puppet data file "btPuppet": per kind letter and puppet name, the named points, the
// shadow points and the motions (timed parts, events, timing values, pull and follow-up).
#include "base/string.h"
#include "sprite/puppet/event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class hvdl_node_t;

namespace halvex::puppet {

using name_t = basic_string_t<char>;

struct name_hash_t {
    std::size_t operator()(const name_t& s) const { return s.hash(); }
};

// One part of a motion: what the holder plays and for how long.
struct anime_part_t {
    static constexpr std::uint32_t has_duration = 1u << 0;
    static constexpr std::uint32_t has_count = 1u << 1;
    static constexpr std::uint32_t has_offset = 1u << 2;
    static constexpr std::uint32_t has_name = 1u << 3;
    static constexpr std::uint32_t end_marker = 1u << 31;

    std::uint32_t flags = 0;
    // The duration (a double) or, when a count is given, the count in its low 32 bits.
    std::uint64_t slot = 0;
    double offset = 0.0;
    name_t name;

    double duration() const;
    int count() const;
    void set_duration(double seconds);
    void set_count(int count);
};

// L, H, D, the end time and the timing flag, read together by users of a motion.
struct timing_t {
    double L = 0, H = 0, D = 0;
    double end = 0;
    bool flag = false;
};

// A motion: raw as loaded until its first lookup compiles it into a schedule.
struct anime_inf_t {
    struct raw_t {
        std::shared_ptr<std::vector<anime_part_t>> parts;
        double L = 0, H = 0, D;
        bool flag = false;
        raw_t();
    };
    std::unique_ptr<raw_t> raw = std::make_unique<raw_t>();
    // Start time to part; the last entry is the end marker.
    std::map<double, anime_part_t> schedule;
    event_map_t events;
    timing_t timing;
    name_t follow_up;
    float pull;

    anime_inf_t();
    bool compiled() const { return !raw; }
    bool has_raw_parts() const { return raw && raw->parts && !raw->parts->empty(); }
};
using anime_ptr = std::shared_ptr<anime_inf_t>;
using motion_map_t = std::unordered_map<name_t, anime_ptr, name_hash_t>;

struct puppet_inf_t {
    motion_map_t motions;
    // Motions made up at run time for names the data lacks, one cache per lookup mode.
    motion_map_t synthesized[2];
    int flat = 0;
    int model = 0;
    std::vector<name_t> points;
    std::vector<std::uint32_t> shadow_points;
};

class shared_t {
public:
    using kind_t = std::unordered_map<name_t, puppet_inf_t, name_hash_t>;

    // The live table, or a new one loaded from "data\btPuppet.dat" and remembered weakly:
    // it is freed with the last puppet.
    static std::shared_ptr<shared_t> acquire();
    // Fills the table from a document. Bytes that are not one whole document (they do not
    // decode, or more follow it) leave it empty; answers what was wrong, or "" (for no bytes too).
    std::string load(std::span<const std::uint8_t> bytes);
    void load(const hvdl_node_t& root);

    // The record of a puppet, or null.
    puppet_inf_t* find(int kind, const name_t& name);
    // The record of a puppet, made empty when missing.
    puppet_inf_t& find_or_add(int kind, const name_t& name) { return kinds[kind][name]; }

    std::map<int, kind_t> kinds;
};

} // namespace halvex::puppet
