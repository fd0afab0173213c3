// The controller records, their cell memories and their saved arrays. A saved array is
// outside input: every element is read within the array and checked before it is used.
#include "battle/unit/logic.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/seams.h"
#include "battle/floor/floor.h"
#include "battle/floor/geometry.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t saved_version = 1;
constexpr std::size_t pc_elements = 11, ai_elements = 46;

load_clock_t* load_clock = nullptr;

std::uint64_t state_of(const xorshift64_t& g)
{
    return std::uint64_t(g.words[0]) | (std::uint64_t(g.words[1]) << 32);
}

void set_state(xorshift64_t& g, std::uint64_t state)
{
    g.words[0] = std::uint32_t(state);
    g.words[1] = std::uint32_t(state >> 32);
}

xorshift64_t generator_at(std::uint64_t seed, std::uint64_t steps)
{
    xorshift64_t g;
    set_state(g, seed);
    g.discard(steps);
    return g;
}

void put_list(hvdl_writer_t::scope_t& array, const std::deque<std::int32_t>& list)
{
    auto nested = array.open_array();
    for (const std::int32_t cell : list)
        nested.put_int(cell);
}

void put_optional_state(hvdl_writer_t::scope_t& array, const xorshift64_t* g)
{
    if (g)
        array.put_uint64(state_of(*g));
    else
        array.write_null();
}

// Reads the elements of one saved array in order; a missing element leaves its field alone.
class reader_t {
public:
    reader_t(const hvdl_node_t& array, const char* what) : array_(array), what_(what) {}

    bool version_matches() const
    {
        const auto version = hvdl_read_i32(array_[std::size_t(0)]);
        if (version && *version == saved_version) return true;
        if (array_.size() == 0)
            log_printf("logic record: warning: the saved %s is empty; it keeps fresh values\n", what_);
        else
            log_printf("logic record: warning: the saved %s is not of version %d; it keeps fresh values\n", what_,
                       saved_version);
        return false;
    }
    bool more() const { return at_ < array_.size(); }
    // A record shorter than this version writes: the fields past its end keep their values.
    void note_length(std::size_t written) const
    {
        if (array_.size() < written)
            log_printf("logic record: warning: the saved %s holds %zu of %zu elements; the rest keep fresh values\n",
                       what_, array_.size(), written);
    }

    void read(bool& field)
    {
        with("bool", [&](const hvdl_node_t& n) { return read_bool(n, field); });
    }
    void read(std::int32_t& field)
    {
        with("int", [&](const hvdl_node_t& n) {
            const auto v = hvdl_read_i32(n);
            if (v) field = *v;
            return v.has_value();
        });
    }
    // A uint element; values written from negative ints (-1) come back through the low bits.
    void read_bits(std::int32_t& field)
    {
        std::uint32_t bits = std::uint32_t(field);
        read(bits);
        field = std::int32_t(bits);
    }
    void read(std::uint32_t& field)
    {
        with("uint", [&](const hvdl_node_t& n) {
            if (const auto v = hvdl_read_i64(n); v && *v >= INT32_MIN && *v <= std::int64_t(UINT32_MAX))
                field = std::uint32_t(*v);
            else if (const auto u = hvdl_read_u64(n); u && *u <= UINT32_MAX)
                field = std::uint32_t(*u);
            else
                return false;
            return true;
        });
    }
    // A generator: a missing or broken element gives the fixed state.
    void read(xorshift64_t& g)
    {
        const hvdl_node_t n = array_[at_++];
        set_state(g, state_or_fixed(n));
    }
    // An optional generator: null clears it, anything else makes it.
    template <class Ptr> void read_optional(Ptr& field)
    {
        if (!more()) return;
        const hvdl_node_t n = array_[at_++];
        if (n.type() == hvdl::type_null) {
            field.reset();
            return;
        }
        field.reset(new xorshift64_t);
        set_state(*field, state_or_fixed(n));
    }
    // A list of cells, appended to the (empty) queue; -1 or a cell of the floor.
    void read_cells(std::deque<std::int32_t>& list, std::size_t limit, const char* name)
    {
        with("list", [&](const hvdl_node_t& n) {
            if (!n.is_array()) return n.type() == hvdl::type_null; // an empty list may be written as null
            std::size_t dropped = 0;
            for (std::size_t i = 0; i < n.size(); ++i) {
                const auto cell = hvdl_read_i32(n[i]);
                if (!cell || !is_cell(*cell)) {
                    ++dropped;
                    continue;
                }
                list.push_back(*cell);
            }
            if (dropped)
                log_printf("logic record: warning: the saved %s's %s holds %zu entries that are no cells; they are "
                           "left out\n",
                           what_, name, dropped);
            if (list.size() > limit) {
                log_printf("logic record: warning: the saved %s's %s holds %zu cells, more than %zu; it is cut\n",
                           what_, name, list.size(), limit);
                list.resize(limit);
            }
            return true;
        });
    }
    // Ascending ids; only valid non-zero ids go in.
    void read_ids(std::set<std::int32_t>& ids)
    {
        with("list", [&](const hvdl_node_t& n) {
            if (!n.is_array()) return n.type() == hvdl::type_null;
            for (std::size_t i = 0; i < n.size(); ++i)
                if (const auto id = hvdl_read_i32(n[i]); id && *id != 0) ids.insert(*id);
            return true;
        });
    }
    // The appearance: made only from a nested array of {random, kind id}.
    void read(std::optional<appearance_t>& field)
    {
        with("appearance", [&](const hvdl_node_t& n) {
            if (n.type() == hvdl::type_null) {
                field.reset();
                return true;
            }
            if (!n.is_array()) return false;
            appearance_t& shown = field.emplace();
            set_state(shown.random, state_or_fixed(n[std::size_t(0)]));
            if (const auto kind = hvdl_read_i32(n[std::size_t(1)])) shown.kind_id = *kind;
            return true;
        });
    }

private:
    // Reads the next element; one of the wrong kind leaves its field alone, with a log line.
    template <class F> void with(const char* kind, F&& read)
    {
        if (!more()) return;
        const std::size_t index = at_++;
        if (!read(array_[index]))
            log_printf("logic record: warning: element %zu of the saved %s is no %s; its field keeps its value\n",
                       index, what_, kind);
    }
    static bool read_bool(const hvdl_node_t& n, bool& field)
    {
        if (n.type() != hvdl::type_true && n.type() != hvdl::type_false) return false;
        field = n.type() == hvdl::type_true;
        return true;
    }
    static bool is_cell(std::int32_t cell)
    {
        if (cell == -1) return true;
        if (cell < 0) return false;
        return stratum::dimensions.cell_count == 0 || std::uint32_t(cell) < stratum::dimensions.cell_count;
    }
    std::uint64_t state_or_fixed(const hvdl_node_t& n) const
    {
        // A state of 0 would never move again: it counts as broken.
        const auto state = hvdl_read_u64(n);
        if (state && *state != 0) return *state;
        if (n)
            log_printf("logic record: warning: a generator of the saved %s is broken; it takes the fixed state\n",
                       what_);
        return fixed_random_state;
    }

    hvdl_node_t array_;
    const char* what_;
    std::size_t at_ = 1; // past the version
};

// The reader keeps room for the room cells the map-revealing effect remembers.
std::size_t room_memory_cap()
{
    return std::max<std::size_t>(room_memory_limit, stratum::dimensions.cell_count);
}

} // namespace

void log_t::reset_turn()
{
    moved = false;
}

void ai_t::reset_turn()
{
    log_t::reset_turn();
    acted = stalled = stalled_keep = held = interrupted = false;
}

ai_t::ai_t(std::uint64_t seed, std::int32_t mark_a, std::int32_t mark_b)
    : random_a(generator_at(seed, 0)), random_b(generator_at(seed, 1)), random_c(generator_at(seed, 2)),
      random_d(generator_at(seed, 3)), party_mark_a(mark_a), party_mark_b(mark_b)
{
}

pc_t::pc_t(const hvdl_node_t& saved)
{
    reader_t r(saved, "player record");
    if (!r.version_matches()) return;
    r.note_length(pc_elements);
    r.read(moved);
    r.read(state);
    r.read(input_flag);
    r.read_cells(history, history_limit, "history");
    r.read(turn_flag);
    r.read_bits(move_value);
    r.read_optional(own_random);
    r.read(stamp_turn);
    r.read_bits(history_turn);
    r.read(mark);
}

std::shared_ptr<ai_t> ai_t::from_saved(const hvdl_node_t& saved, double seconds)
{
    reader_t r(saved, "AI record");
    if (!r.version_matches()) return nullptr;
    r.note_length(ai_elements);
    auto a = std::make_shared<ai_t>(blank_t{});
    r.read(a->moved);
    r.read(a->state);
    r.read(a->acted);
    r.read(a->stalled);
    r.read_bits(a->target_index);
    r.read(a->random_a);
    r.read(a->random_b);
    r.read_cells(a->room_memory, room_memory_cap(), "room memory");
    r.read_cells(a->history, history_limit, "history");
    r.read(a->random_c);
    r.read_optional(a->extra_random);
    r.read(a->held);
    r.read(a->stalled_keep);
    r.read(a->turn_flag);
    r.read(a->patrol_turns);
    r.read(a->pursuit_turns);
    r.read(a->alert_turns);
    r.read(a->circling);
    r.read(a->value_e);
    r.read(a->alerted);
    r.read(a->merge_count);
    r.read(a->count_a);
    r.read(a->flag_f);
    r.read(a->interrupted);
    r.read(a->mark);
    r.read(a->appearance);
    r.read(a->enemy_mark);
    r.read(a->placed);
    r.read(a->combine_count);
    r.read(a->combine_turn);
    r.read_optional(a->own_random);
    r.read(a->random_d);
    r.read(a->party_mark_a);
    r.read(a->hidden);
    r.read(a->hidden_turn);
    r.read_cells(a->cell_list, SIZE_MAX, "path");
    r.read(a->party_mark_b);
    r.read(a->stamp_turn);
    r.read_bits(a->history_turn);
    r.read_bits(a->leader_cell);
    r.read(a->value_g);
    r.read(a->summon_count);
    r.read(a->mark_flag);
    r.read_ids(a->mark_ids);
    r.read(a->attack_bits);

    // Loaded generators do not repeat the draws of the session that saved them.
    const double tenths = std::floor(seconds * 10.0);
    const std::uint64_t t = tenths > 0.0 && tenths < 1.8e19 ? std::uint64_t(tenths) : 0;
    a->random_a.discard(t % 13);
    a->random_b.discard(t % 19);
    a->random_c.discard(t % 23);
    a->random_d.discard(t % 29);
    if (a->extra_random) a->extra_random->discard(t % 11);
    return a;
}

void save_pc_logic(const pc_t& p, hvdl_writer_t::scope_t& a)
{
    a.put_int(saved_version).put_bool(p.moved).put_int(p.state).put_bool(p.input_flag);
    put_list(a, p.history);
    a.put_bool(p.turn_flag).put_uint(std::uint32_t(p.move_value));
    put_optional_state(a, p.own_random.get());
    a.put_int(p.stamp_turn).put_uint(std::uint32_t(p.history_turn)).put_int(p.mark);
}

void save_ai_logic(const ai_t& r, hvdl_writer_t::scope_t& a)
{
    a.put_int(saved_version).put_bool(r.moved).put_int(r.state).put_bool(r.acted).put_bool(r.stalled);
    a.put_uint(std::uint32_t(r.target_index)).put_uint64(state_of(r.random_a)).put_uint64(state_of(r.random_b));
    put_list(a, r.room_memory);
    put_list(a, r.history);
    a.put_uint64(state_of(r.random_c));
    put_optional_state(a, r.extra_random.get());
    a.put_bool(r.held).put_bool(r.stalled_keep).put_bool(r.turn_flag);
    a.put_int(r.patrol_turns).put_int(r.pursuit_turns).put_int(r.alert_turns).put_int(r.circling).put_int(r.value_e);
    a.put_bool(r.alerted).put_int(r.merge_count).put_int(r.count_a).put_bool(r.flag_f).put_bool(r.interrupted);
    a.put_int(r.mark);
    if (r.appearance) {
        auto shown = a.open_array();
        shown.put_uint64(state_of(r.appearance->random)).put_int(r.appearance->kind_id);
    } else {
        a.write_null();
    }
    a.put_int(r.enemy_mark).put_bool(r.placed).put_int(r.combine_count).put_uint(r.combine_turn);
    put_optional_state(a, r.own_random.get());
    a.put_uint64(state_of(r.random_d)).put_int(r.party_mark_a).put_bool(r.hidden).put_uint(r.hidden_turn);
    if (r.cell_list.empty())
        a.write_null();
    else
        put_list(a, r.cell_list);
    a.put_int(r.party_mark_b).put_int(r.stamp_turn).put_uint(std::uint32_t(r.history_turn));
    a.put_uint(std::uint32_t(r.leader_cell)).put_uint(r.value_g).put_uint(r.summon_count).put_bool(r.mark_flag);
    if (!r.mark_flag || r.mark_ids.empty()) {
        a.write_null();
    } else {
        auto ids = a.open_array();
        for (const std::int32_t id : r.mark_ids)
            ids.put_int(id);
    }
    a.put_uint(r.attack_bits);
}

void remember_cell(std::deque<std::int32_t>& queue, std::int32_t cell, std::size_t limit)
{
    if (queue.empty()) {
        queue.push_front(cell);
        return;
    }
    if (queue.front() == cell || cell == -1) return;
    if (queue.front() == -1) queue.pop_front();
    queue.erase(std::remove(queue.begin(), queue.end(), cell), queue.end());
    queue.push_front(cell);
    if (queue.size() > limit) queue.resize(limit);
}

void invert_cell_memory(ai_t& record, std::int32_t px, std::int32_t pz, const stratum::floor_t& floor)
{
    invert_cell_memory(record, px, pz, floor.width, floor.height, floor.rooms);
}

void invert_cell_memory(ai_t& record, std::int32_t px, std::int32_t pz, std::int32_t width, std::int32_t height,
                        const std::vector<stratum::grid_rect_t>& rooms)
{
    const auto index_of = [&](std::int32_t x, std::int32_t z) {
        return x >= 0 && z >= 0 && x < width && z < height ? x + z * width : -1;
    };
    const auto missing_from = [](const std::deque<std::int32_t>& sorted, std::int32_t cell) {
        return !std::binary_search(sorted.begin(), sorted.end(), cell);
    };

    std::sort(record.history.begin(), record.history.end());
    std::deque<std::int32_t> around;
    for (std::uint32_t d = 0; d < 8; ++d) {
        const stratum::grid_offset_t o = stratum::dir_offset(d);
        const std::int32_t cell = index_of(px + o.dx, pz + o.dz);
        if (missing_from(record.history, cell)) around.push_back(cell);
    }
    record.history = std::move(around);

    std::sort(record.room_memory.begin(), record.room_memory.end());
    std::deque<std::int32_t> unseen;
    for (const stratum::grid_rect_t& room : rooms)
        for (std::int32_t z = room.z0; z < room.z1; ++z)
            for (std::int32_t x = room.x0; x < room.x1; ++x)
                if (const std::int32_t cell = index_of(x, z); missing_from(record.room_memory, cell))
                    unseen.push_back(cell);
    record.room_memory = std::move(unseen);
    record.target_index = -1;
}

void set_load_clock(load_clock_t* clock)
{
    seams::note("set_load_clock", clock);
    load_clock = clock;
}

double load_clock_seconds()
{
    return load_clock ? load_clock->seconds() : now_seconds();
}

} // namespace halvex::battle::logic
