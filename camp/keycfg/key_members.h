#pragma once
// The key-configuration menus address the bindable fields of a key configuration by a member
// id (input id, slot) instead of by name, and walk a record member by member in its stored
// order, comparing each member's id with the asked one: input id 1 (one entry), input id 2,
// the eight option bytes 50..57, input ids 3, 4 and 5 (the first block), input ids 5 to 14
// (the second block), then 100..109. Every entry has two key bytes, one per mode: mode 1's is
// the keyboard key itself, mode 2's the pad button stored as its index + 1, so that 0 is
// unassigned. Input id 5 has a pair in each block; a look-up that starts at the first block
// finds the first block's.
#include "battle/keycfg/keycfg.h"

#include <cstdint>
#include <map>
#include <type_traits>

namespace halvex::camp {

struct key_member_id_t {
    std::int32_t input = 0;
    std::int32_t slot = 0; // within the input id's pair; 0 for single entries and option bytes
    bool operator==(const key_member_id_t&) const = default;
};

enum class key_block_t : std::uint8_t { first, option, second, numbered };

// One member as a walk meets it: an entry, or (block option) one option byte.
template <class Config> struct key_member_t {
    using entry_t = std::conditional_t<std::is_const_v<Config>, const data::KEYCFG::binding_t, data::KEYCFG::binding_t>;
    using byte_t = std::conditional_t<std::is_const_v<Config>, const std::uint8_t, std::uint8_t>;
    key_member_id_t id;
    key_block_t block;
    entry_t* entry = nullptr;
    byte_t* option = nullptr;
};

// Calls f(member) for every member in record order until a call answers true; true when one
// did.
template <class Config, class F> bool visit_key_members(Config& config, F&& f)
{
    using member_t = key_member_t<Config>;
    const auto entry = [&](std::int32_t input, std::int32_t slot, key_block_t block, auto& binding) {
        return bool(f(member_t{{input, slot}, block, &binding, nullptr}));
    };
    if (entry(1, 0, key_block_t::first, config.command1)) return true;
    for (int s = 0; s < 2; ++s)
        if (entry(2, s, key_block_t::first, config.command2[s])) return true;
    for (int k = 0; k < int(config.fixed_keys.size()); ++k)
        if (f(member_t{{50 + k, 0}, key_block_t::option, nullptr, &config.fixed_keys[std::size_t(k)]})) return true;
    for (int p = 0; p < int(config.pairs.size()); ++p) {
        // Pairs 0 to 2 are input ids 3, 4 and 5 of the first block; pair 3 is input id 5 again,
        // the second block's first.
        const bool first = p < 3;
        const std::int32_t input = first ? 3 + p : 2 + p;
        for (int s = 0; s < 2; ++s)
            if (entry(input, s, first ? key_block_t::first : key_block_t::second, config.pairs[std::size_t(p)][s]))
                return true;
    }
    for (int k = 0; k < int(config.numbered.size()); ++k)
        if (entry(100 + k, 0, key_block_t::numbered, config.numbered[std::size_t(k)])) return true;
    return false;
}

// Calls f(member) for the members of one block in record order until a call answers true;
// the same members, in the same order, as the whole walk meets of that block.
template <class Config, class F> bool visit_key_block(Config& config, key_block_t block, F&& f)
{
    using member_t = key_member_t<Config>;
    const auto entry = [&](std::int32_t input, std::int32_t slot, auto& binding) {
        return bool(f(member_t{{input, slot}, block, &binding, nullptr}));
    };
    const auto pairs = [&](int from, int to, std::int32_t first_input) {
        for (int p = from; p < to; ++p)
            for (int s = 0; s < 2; ++s)
                if (entry(first_input + (p - from), s, config.pairs[std::size_t(p)][s])) return true;
        return false;
    };
    switch (block) {
    case key_block_t::first:
        if (entry(1, 0, config.command1)) return true;
        for (int s = 0; s < 2; ++s)
            if (entry(2, s, config.command2[s])) return true;
        return pairs(0, 3, 3);
    case key_block_t::option:
        for (int k = 0; k < int(config.fixed_keys.size()); ++k)
            if (f(member_t{{50 + k, 0}, block, nullptr, &config.fixed_keys[std::size_t(k)]})) return true;
        return false;
    case key_block_t::second: return pairs(3, int(config.pairs.size()), 5);
    case key_block_t::numbered:
        for (int k = 0; k < int(config.numbered.size()); ++k)
            if (entry(100 + k, 0, config.numbered[std::size_t(k)])) return true;
        return false;
    }
    return false;
}

// Whether an input id has members in the block: look-ups skip the blocks that cannot match.
constexpr bool key_block_holds(key_block_t block, std::int32_t input)
{
    switch (block) {
    case key_block_t::first: return input >= 1 && input <= 5;
    case key_block_t::option: return input >= 50 && input <= 57;
    case key_block_t::second: return input >= 5 && input <= 14;
    case key_block_t::numbered: return input >= 100 && input <= 109;
    }
    return false;
}

// Slot → whether the member holds a key, as the menus gather it for one input id.
using key_slot_flags_t = std::map<std::uint32_t, bool>;

// Mode 1: key byte 0 of the entries (the keyboard key) and the option bytes, stored as the key
// code itself. Writes pass right-hand modifiers through as their left-hand twins.
namespace keyboard_members {
// Copy the key of a matching member to `out`; true when one matched.
bool look_up_option(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& out);
bool look_up_first(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& out);
bool look_up_second(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& out);
// The member reader: the option bytes, then the first block, then the second block.
bool read_member(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& out);
// Every first-block key takes what `source` holds for its id (a member the source lacks keeps
// its own), normalised.
void load_first(data::KEYCFG& config, const data::KEYCFG& source);
// The assigned flags of `input`'s members in one part of the record; the first block's pass
// also normalises every key of that block.
void assigned_options(const data::KEYCFG& config, std::int32_t input, key_slot_flags_t& flags);
void assigned_first(data::KEYCFG& config, std::int32_t input, key_slot_flags_t& flags);
void assigned_second(const data::KEYCFG& config, std::int32_t input, key_slot_flags_t& flags);
void assigned_numbered(const data::KEYCFG& config, std::int32_t input, key_slot_flags_t& flags);
// Over the option bytes, both blocks and input ids 100..109, as the menus gather them.
key_slot_flags_t assigned_slots(data::KEYCFG& config, std::int32_t input);
// Normalises every first-block key and clears the matching one.
void clear_first(data::KEYCFG& config, key_member_id_t id);
// True at the first member of the whole record whose id matches and whose key is not 0; the
// entries of input ids 100..109 passed on the way are normalised.
bool is_assigned(data::KEYCFG& config, key_member_id_t id);
// Every matching member of the whole record (option byte or key) takes `key` and `found` is
// set; the other keys of the second block and of 100..109 are normalised. Input id 5 matches
// in both blocks, so its two pairs stay alike, as the clearers keep them.
void set(data::KEYCFG& config, key_member_id_t id, std::uint8_t key, bool& found);
} // namespace keyboard_members

// Mode 2: key byte 1 of the entries (the pad button), stored as the value + 1; a read gives
// the stored byte − 1, so an unassigned member reads 255.
namespace pad_members {
bool look_up_first(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& out);
bool look_up_second(const data::KEYCFG& config, key_member_id_t id, std::uint8_t& out);
// Every member of the block takes what `source` holds for its id, looked up from the first
// block on: the second block's input id 5 therefore takes the source's first-block pair.
void load_first(data::KEYCFG& config, const data::KEYCFG& source);
void load_second(data::KEYCFG& config, const data::KEYCFG& source);
void assigned_first(const data::KEYCFG& config, std::int32_t input, key_slot_flags_t& flags);
void assigned_second(const data::KEYCFG& config, std::int32_t input, key_slot_flags_t& flags);
// Over both blocks, as the menus gather them.
key_slot_flags_t assigned_slots(const data::KEYCFG& config, std::int32_t input);
void clear_first(data::KEYCFG& config, key_member_id_t id);
// The matching first-block member takes `value` (stored + 1) and `found` is set.
void set_first(data::KEYCFG& config, key_member_id_t id, std::uint8_t value, bool& found);
// The same over both blocks: input id 5's two pairs take the value alike, as the keyboard's set
// keeps them.
void set(data::KEYCFG& config, key_member_id_t id, std::uint8_t value, bool& found);
bool is_assigned_first(const data::KEYCFG& config, key_member_id_t id);
bool is_assigned_second(const data::KEYCFG& config, key_member_id_t id);
} // namespace pad_members

} // namespace halvex::camp
