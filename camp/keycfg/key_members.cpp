#include "camp/keycfg/key_members.h"

#include "graphics/input/di_application.h"

#include <utility>

namespace halvex::camp {

namespace {

using data::KEYCFG;

std::uint8_t normalized(std::uint8_t key)
{
    return std::uint8_t(normalize_modifier_key(key));
}

// The pad byte as mode 2 reads and writes it: the stored byte − 1, and the value + 1.
std::uint8_t pad_value(const KEYCFG::binding_t& entry)
{
    return std::uint8_t(std::uint8_t(entry.pad) - 1);
}
void store_pad_value(KEYCFG::binding_t& entry, std::uint8_t value)
{
    entry.pad = std::int8_t(std::uint8_t(value + 1));
}

template <class Config, class F> bool visit_block(Config& config, key_block_t block, F&& f)
{
    return visit_key_block(config, block, std::forward<F>(f));
}

// The first entry of the block whose id matches, or null.
const KEYCFG::binding_t* find_entry(const KEYCFG& config, key_block_t block, key_member_id_t id)
{
    if (!key_block_holds(block, id.input)) return nullptr;
    const KEYCFG::binding_t* found = nullptr;
    visit_block(config, block, [&](const key_member_t<const KEYCFG>& m) {
        if (m.id != id) return false;
        found = m.entry;
        return true;
    });
    return found;
}

void gather_keys(const KEYCFG& config, key_block_t block, std::int32_t input, key_slot_flags_t& flags)
{
    visit_block(config, block, [&](const key_member_t<const KEYCFG>& m) {
        if (m.id.input == input) flags[std::uint32_t(m.id.slot)] = m.entry->key != 0;
        return false;
    });
}

void gather_pads(const KEYCFG& config, key_block_t block, std::int32_t input, key_slot_flags_t& flags)
{
    visit_block(config, block, [&](const key_member_t<const KEYCFG>& m) {
        if (m.id.input == input) flags[std::uint32_t(m.id.slot)] = m.entry->pad != 0;
        return false;
    });
}

} // namespace

namespace keyboard_members {

bool look_up_option(const KEYCFG& config, key_member_id_t id, std::uint8_t& out)
{
    if (!key_block_holds(key_block_t::option, id.input)) return false;
    return visit_block(config, key_block_t::option, [&](const key_member_t<const KEYCFG>& m) {
        if (m.id != id) return false;
        out = *m.option;
        return true;
    });
}

bool look_up_first(const KEYCFG& config, key_member_id_t id, std::uint8_t& out)
{
    const KEYCFG::binding_t* entry = find_entry(config, key_block_t::first, id);
    if (entry) out = entry->key;
    return entry != nullptr;
}

bool look_up_second(const KEYCFG& config, key_member_id_t id, std::uint8_t& out)
{
    const KEYCFG::binding_t* entry = find_entry(config, key_block_t::second, id);
    if (entry) out = entry->key;
    return entry != nullptr;
}

bool read_member(const KEYCFG& config, key_member_id_t id, std::uint8_t& out)
{
    return look_up_option(config, id, out) || look_up_first(config, id, out) || look_up_second(config, id, out);
}

void load_first(KEYCFG& config, const KEYCFG& source)
{
    visit_block(config, key_block_t::first, [&](const key_member_t<KEYCFG>& m) {
        std::uint8_t key = m.entry->key;
        read_member(source, m.id, key);
        m.entry->key = normalized(key);
        return false;
    });
}

void assigned_options(const KEYCFG& config, std::int32_t input, key_slot_flags_t& flags)
{
    std::uint8_t key = 0;
    if (look_up_option(config, {input, 0}, key)) flags[0] = key != 0;
}

void assigned_first(KEYCFG& config, std::int32_t input, key_slot_flags_t& flags)
{
    visit_block(config, key_block_t::first, [&](const key_member_t<KEYCFG>& m) {
        if (m.id.input == input) flags[std::uint32_t(m.id.slot)] = m.entry->key != 0;
        m.entry->key = normalized(m.entry->key);
        return false;
    });
}

void assigned_second(const KEYCFG& config, std::int32_t input, key_slot_flags_t& flags)
{
    gather_keys(config, key_block_t::second, input, flags);
}

void assigned_numbered(const KEYCFG& config, std::int32_t input, key_slot_flags_t& flags)
{
    gather_keys(config, key_block_t::numbered, input, flags);
}

key_slot_flags_t assigned_slots(KEYCFG& config, std::int32_t input)
{
    key_slot_flags_t flags;
    assigned_options(config, input, flags);
    assigned_first(config, input, flags);
    assigned_second(config, input, flags);
    assigned_numbered(config, input, flags);
    return flags;
}

void clear_first(KEYCFG& config, key_member_id_t id)
{
    visit_block(config, key_block_t::first, [&](const key_member_t<KEYCFG>& m) {
        m.entry->key = m.id == id ? 0 : normalized(m.entry->key);
        return false;
    });
}

bool is_assigned(KEYCFG& config, key_member_id_t id)
{
    return visit_key_members(config, [&](const key_member_t<KEYCFG>& m) {
        if (m.block == key_block_t::option) return m.id == id && *m.option != 0;
        if (m.id == id && m.entry->key != 0) return true;
        if (m.block == key_block_t::numbered) m.entry->key = normalized(m.entry->key);
        return false;
    });
}

void set(KEYCFG& config, key_member_id_t id, std::uint8_t key, bool& found)
{
    visit_key_members(config, [&](const key_member_t<KEYCFG>& m) {
        if (m.id == id) {
            (m.option ? *m.option : m.entry->key) = key;
            found = true;
        } else if (m.block == key_block_t::second || m.block == key_block_t::numbered) {
            m.entry->key = normalized(m.entry->key);
        }
        return false;
    });
}

} // namespace keyboard_members

namespace pad_members {

bool look_up_first(const KEYCFG& config, key_member_id_t id, std::uint8_t& out)
{
    const KEYCFG::binding_t* entry = find_entry(config, key_block_t::first, id);
    if (entry) out = pad_value(*entry);
    return entry != nullptr;
}

bool look_up_second(const KEYCFG& config, key_member_id_t id, std::uint8_t& out)
{
    const KEYCFG::binding_t* entry = find_entry(config, key_block_t::second, id);
    if (entry) out = pad_value(*entry);
    return entry != nullptr;
}

namespace {
void load_block(KEYCFG& config, const KEYCFG& source, key_block_t block)
{
    visit_block(config, block, [&](const key_member_t<KEYCFG>& m) {
        std::uint8_t value = pad_value(*m.entry);
        if (!look_up_first(source, m.id, value)) look_up_second(source, m.id, value);
        store_pad_value(*m.entry, value);
        return false;
    });
}

bool is_assigned_in(const KEYCFG& config, key_block_t block, key_member_id_t id)
{
    if (!key_block_holds(block, id.input)) return false;
    return visit_block(config, block,
                       [&](const key_member_t<const KEYCFG>& m) { return m.id == id && m.entry->pad != 0; });
}
} // namespace

void load_first(KEYCFG& config, const KEYCFG& source)
{
    load_block(config, source, key_block_t::first);
}

void load_second(KEYCFG& config, const KEYCFG& source)
{
    load_block(config, source, key_block_t::second);
}

void assigned_first(const KEYCFG& config, std::int32_t input, key_slot_flags_t& flags)
{
    gather_pads(config, key_block_t::first, input, flags);
}

void assigned_second(const KEYCFG& config, std::int32_t input, key_slot_flags_t& flags)
{
    gather_pads(config, key_block_t::second, input, flags);
}

key_slot_flags_t assigned_slots(const KEYCFG& config, std::int32_t input)
{
    key_slot_flags_t flags;
    assigned_first(config, input, flags);
    assigned_second(config, input, flags);
    return flags;
}

void clear_first(KEYCFG& config, key_member_id_t id)
{
    visit_block(config, key_block_t::first, [&](const key_member_t<KEYCFG>& m) {
        if (m.id == id) m.entry->pad = 0;
        return false;
    });
}

void set_first(KEYCFG& config, key_member_id_t id, std::uint8_t value, bool& found)
{
    visit_block(config, key_block_t::first, [&](const key_member_t<KEYCFG>& m) {
        if (m.id != id) return false;
        store_pad_value(*m.entry, value);
        found = true;
        return true;
    });
}

void set(KEYCFG& config, key_member_id_t id, std::uint8_t value, bool& found)
{
    for (const key_block_t block : {key_block_t::first, key_block_t::second})
        visit_block(config, block, [&](const key_member_t<KEYCFG>& m) {
            if (m.id != id) return false;
            store_pad_value(*m.entry, value);
            found = true;
            return true;
        });
}

bool is_assigned_first(const KEYCFG& config, key_member_id_t id)
{
    return is_assigned_in(config, key_block_t::first, id);
}

bool is_assigned_second(const KEYCFG& config, key_member_id_t id)
{
    return is_assigned_in(config, key_block_t::second, id);
}

} // namespace pad_members

} // namespace halvex::camp
