#pragma once
// Which keyboard key and which pad button trigger each command. Command codes 1 to 14 name
// the binding slots (code 1 one binding, codes 2 to 14 pairs of alternatives, code 5 two
// pairs), 50 to 57 the eight fixed keys, 100 to 109 the ten numbered commands. Codes 1 to 5
// form the first group, code 5 (its second pair), 6 to 14 and 100 to 109 the second; a key
// shared across the groups gets an overlap record, so that the two commands take turns on it
// (see binding_t::test).
#include "battle/text/bt_text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace halvex::data {

class KEYCFG {
public:
    enum device_t { keyboard_device = 1, pad_device = 2 };

    // The commands by their codes. The player input counts the commands 1 to 14 by position;
    // its positions 1 to 4 are codes 2 to 5 here, and code 5 names two pairs: the turn key
    // (first group) and the face-next key (second group).
    enum command_t : int {
        stay_modifier_command = 1, // the lone binding, held
        confirm_command = 2,       // position 1
        stay_command = 3,          // position 2, held
        diagonal_command = 4,      // position 3, held
        turn_command = 5,          // position 4, held; code 5's first pair
        face_next_command = 5,     // position 5; code 5's second pair
        menu_command = 6,
        radar_back_command = 7,
        radar_forward_command = 8,
        log_back_command = 9,
        log_forward_command = 10,
        first_skill_command = 11, // 11 to 13: the fixed skills
        last_skill_command = 13,
        switch_player_command = 14,
        first_shortcut_command = 100, // 100 to 109: the shortcuts
        last_shortcut_command = 109,
    };

    struct overlapable_t {
        // Shared by exactly the two bindings whose keys (or pad codes) coincide.
        struct overlap_t {
            std::uint16_t code = 0;  // the shared key code or pad code
            std::uint16_t state = 0; // 0 idle, 1 armed, 2 consumed
        };
    };
    using overlap_list_t = std::vector<std::shared_ptr<overlapable_t::overlap_t>>;

    struct binding_t {
        // Which devices a query looks at.
        struct enable_t {
            bool keyboard = true;
            bool pad = true;
        };
        struct fired_t {
            bool fired = false;
            bool on_release = false; // fired through an overlap record, when the key went up
        };

        std::uint8_t key = 0;           // DirectInput key code, 0 none
        std::int8_t pad = 0;            // button index + 1, 0 none; only 1 to 127 name a button
        std::uint8_t spare[2] = {0, 0}; // stored with the key and the pad code
        overlap_list_t keyboard_overlaps;
        overlap_list_t pad_overlaps;

        // A right-hand modifier is kept as its left-hand twin; `pad_index` −1 is none.
        static binding_t make(int key, int pad_index);
        static binding_t make_record(int key, int pad_index) { return make(key, pad_index); }
        // The stored value: key in the low byte, pad code in the next, then the spare bytes.
        std::int32_t value() const;
        void set_value(std::int32_t value);
        // The key (keyboard) or the pad code (pad); 0 for other devices.
        int code(int device) const;
        overlap_list_t& overlaps(int device) { return device == keyboard_device ? keyboard_overlaps : pad_overlaps; }
        bool same_keys(const binding_t& other) const { return value() == other.value(); }

        // Input predicates of the binding (the twin is the other key of a modifier pair).
        bool key_down() const;
        bool key_pressed() const; // the key, or else its twin, went down in this poll
        bool pad_pressed() const;
        bool pressed(int device) const;

        // Whether the command fires in this poll; advances the states of all its records.
        // A command with an overlap record fires when the shared key goes up, and only while
        // no other use consumed the press.
        fired_t test(enable_t enable, bool force);
        // One device's part of test, without touching the records: {fired, record used}.
        std::pair<bool, bool> probe(int device, bool enabled) const;
        // The record update of test for one device; with `force`, the records go back to 0.
        void update_states(int device, bool enabled, bool force);
        // The key or button went down in this poll; otherwise the held records are consumed.
        bool take_press(enable_t enable);
        // The key (or twin) or button is down now; otherwise the held records are consumed.
        bool is_held(enable_t enable, bool force);
        // Marks consumed every record of the device whose key is down now.
        void mark_held(int device, bool skip);
        // Each record not yet consumed: consumed while its key is down, else idle.
        void consume_down(int device, enable_t enable);
        // Every record of the device (−1: both) gets `value`.
        void set_state(int device, int value);
    };
    using pair_t = std::array<binding_t, 2>;

    binding_t command1;                     // code 1
    pair_t command2;                        // code 2
    std::array<std::uint8_t, 8> fixed_keys; // codes 50 to 57
    // Codes 3, 4, 5, 5, 6 … 14 in slot order: index 2 is code 5's first pair, 3 its second.
    std::array<pair_t, 13> pairs;
    std::array<binding_t, 10> numbered; // codes 100 to 109

    KEYCFG() : fixed_keys{} {}
    static KEYCFG make_defaults();
    static KEYCFG make_empty() { return KEYCFG(); }

    // The pair of code 2 to 14; `second` picks code 5's second pair. Null for other codes.
    pair_t* pair_of(int code, bool second = false);
    // Calls f(code, index, first_group, binding) for every binding slot in file order: the
    // index within its pair (0 for single and numbered bindings), and whether the slot is in
    // the first group.
    template <class F> void for_each_slot(F&& f)
    {
        visit_slots(*this, [&f](int c, int i, bool g, binding_t& b) { return f(c, i, g, b), false; });
    }
    template <class F> void for_each_slot(F&& f) const
    {
        visit_slots(*this, [&f](int c, int i, bool g, const binding_t& b) { return f(c, i, g, b), false; });
    }
    // Calls f(code, index, binding) in the same order until a call returns true; true when
    // one did.
    template <class F> bool for_each_binding(F&& f)
    {
        return visit_slots(*this, [&f](int c, int i, bool, binding_t& b) { return bool(f(c, i, b)); });
    }
    template <class F> bool for_each_binding(F&& f) const
    {
        return visit_slots(*this, [&f](int c, int i, bool, const binding_t& b) { return bool(f(c, i, b)); });
    }

    // Appends the code of every binding whose key (or pad code) for `device` is `key`, in
    // slot order: a pair bound twice to it gives its code twice. Key 0 is no key.
    void commands_for_key(int device, int key, std::vector<int>& codes) const;
    // The second group's pairs, codes 5 to 14 (not the numbered bindings).
    static bool is_target_command(int code) { return code >= 5 && code <= 14; }

    // Takes over `from`'s keys and overlap lists; `from` keeps its keys and no lists.
    static void move_record(binding_t& to, binding_t& from);
    // Every numbered binding becomes a copy of `from`, overlap lists included.
    static void copy_records(std::array<binding_t, 10>& to, const binding_t& from);

    // Clears every overlap list and makes one record for each key (and pad code) that a
    // first-group binding shares with a second-group binding of another command.
    void reset_bindings();
    // Empties the overlap lists of the lone binding and of every pair.
    void clear_entries();
    // Empties the overlap lists of the second group's pairs (codes 5 to 14).
    void clear_target_entries();
    // Links each first-group binding with each second-group binding of another code that has
    // the same key (or pad code): one shared record per such couple and device.
    void build_overlaps();

    // The rows of a key binding file by (code, index), the earlier of two equal ones kept.
    using rows_t = std::map<std::pair<std::int32_t, std::uint32_t>, std::int32_t>;
    // The first group's bindings (codes 1 to 5) take the stored value of their row; a binding
    // without a row keeps its keys.
    void fill_defaults(const rows_t& rows);
    // The same for the second group's pairs (codes 5 to 14).
    void fill_target_defaults(const rows_t& rows);

    // Appends the codes whose binding for `device` is `key` and that would clash with
    // `code` (same group); the list ends sorted, without repeats and without `code`.
    // True when nothing clashes. Code 5, in both groups, never clashes; key 0 never does.
    bool find_conflicts(std::vector<int>& list, int device, int code, int key);
    struct keyboard_check_t {
        bool accepted = false; // false for a reserved key
        std::vector<int> conflicts;
    };
    // The fixed keys and the bindings `key` clashes with, or refused when it is reserved.
    keyboard_check_t find_keyboard_conflicts(int code, int key);

    // The stored rows of the key binding file, and reading them back: nothing when the bytes
    // are not a valid table (`why` then says what is wrong).
    std::vector<std::uint8_t> encode() const;
    static std::optional<KEYCFG> decode(std::span<const std::uint8_t> bytes, std::string* why = nullptr);
    // Reads the key binding file; a missing, short or malformed one gives the defaults (the
    // latter two with a log line). Overlap records are rebuilt either way.
    void load();
    // Writes the file safely (temporary file, then moved over it); false when it failed.
    bool save() const;

    // The first group's codes (1 to 5) and the second group's (5 to 14, 100 to 109).
    static bool first_group_code(int code) { return code >= 1 && code <= 5; }
    static bool second_group_code(int code) { return (code >= 5 && code <= 14) || (code >= 100 && code <= 109); }

private:
    // Stops at the first call of f that returns true, and then answers true.
    template <class Self, class F> static bool visit_slots(Self& self, F&& f)
    {
        if (f(1, 0, true, self.command1)) return true;
        for (int i = 0; i < 2; ++i)
            if (f(2, i, true, self.command2[i])) return true;
        for (int p = 0; p < int(self.pairs.size()); ++p) {
            // Codes 3, 4, 5 (first pair) lead; code 5's second pair starts the second group.
            const int code = p < 3 ? 3 + p : 2 + p;
            for (int i = 0; i < 2; ++i)
                if (f(code, i, p < 3, self.pairs[p][i])) return true;
        }
        for (int k = 0; k < int(self.numbered.size()); ++k)
            if (f(100 + k, 0, false, self.numbered[k])) return true;
        return false;
    }
    // The second group's pairs, codes 5 to 14 in slot order.
    std::span<pair_t> target_pairs() { return std::span(pairs).subspan(3); }
    // Pairs of consecutive codes from `first_code` take the stored values of their rows.
    void fill_pairs(std::span<pair_t> group, int first_code, const rows_t& rows);
};

// The configuration, loaded from the key binding file on first use.
KEYCFG& key_config();
// The key binding file: user save file 910; empty when no path can be made.
std::wstring key_config_path();

// The sorted DirectInput codes that cannot be bound (system and media keys, F1 to F15).
std::span<const std::uint8_t> reserved_keys();
bool is_reserved_key(int key);

// The names of a command's keys for one device (battle texts: group 5 by key code, group 6
// by pad button index), joined by " / " without repeats. `filter` gets each binding's index
// within its pair.
battle::bt_text_t key_name_text(const KEYCFG& config, int device, int code, const std::function<bool(int)>& filter);
battle::bt_text_t key_name_text_all(const KEYCFG& config, int device, int code);

} // namespace halvex::data
