#pragma once
// The battle text tables of the data file "btText": names by game id (group 1), interface
// texts and formats (group 0), log templates with markup (group 2) and the camp's texts
// (group 4). Loaded on first use under a lock of its own; the other operations run on the
// main thread.
#include "battle/text/bt_text.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvex::battle {

// Both lists are sorted by id, one entry per id (the file's last one).
struct bt_text_group_t {
    std::vector<std::pair<int, bt_text_t>> first;
    // Present only for entries of two or more texts; element 0 is `first`. The texts of
    // every entry lie end to end in `texts`, so loading makes no vector per entry.
    struct span_t {
        std::uint32_t begin = 0, count = 0;
    };
    std::vector<std::pair<int, span_t>> all;
    std::vector<bt_text_t> texts;
};

// Loads "btText" when it has not been tried since the last reset.
void bt_text_load();
// Empties the table so that the next lookup loads the file again.
void bt_text_reset();
// The loaded table's entry (the stand-in source of tests, when installed, answers first).
const bt_text_t& bt_text_table_get_sub(int group, int id, int index);
int bt_text_table_count(int group, int id);
// The group-2 template as wide text without its markup.
std::wstring bt_text_plain(int id, int index = 0);
// Markup removal on its own: "<wX>" keeps X, one-letter tags "<d>", "<s1>" ... go.
std::wstring bt_text_strip_markup(std::wstring_view text);
// Decimal value of a key: leading blanks and a sign, digits up to the first other character.
int bt_text_key_value(std::string_view key);

// A battle log line being built: tags of the template are replaced by coloured names.
class log_line_t {
public:
    enum kind_t { unit = 0, skill = 1, item = 2, item2 = 3, trap = 4, number = 5, text_kind = 6, colour = 7 };

    log_line_t() = default;
    explicit log_line_t(std::wstring templ) : text(std::move(templ)) {}

    // Replaces every tag of `kind` by `what`, wrapped in `colour` and "[]" when one is given.
    log_line_t& fill(int kind, std::wstring_view what, const wchar_t* colour = nullptr);
    log_line_t& add_text(int kind, const bt_text_t& what, const wchar_t* colour = nullptr);
    log_line_t& add_name(int id, const wchar_t* colour);
    log_line_t& add_race_name(int race_id);
    log_line_t& add_game_id(std::uint32_t game_id);
    log_line_t& add_number(int n);
    log_line_t& add_colour(const wchar_t* code);
    log_line_t& add_skill(int skill_id);
    bt_text_t to_string() const;

    std::wstring text;
    int item_tags = 0;
};

// `text` with every `tag` replaced by `replacement`, whose "$" sequences expand as in a
// regular-expression replacement ("$&" the tag, "$`" and "$'" the text around it, "$$" one "$").
std::wstring bt_text_replace_tag(std::wstring_view text, std::wstring_view tag, std::wstring_view replacement);
// The same into `out` (emptied first), whose memory is kept; `out` must not hold `text`.
void bt_text_replace_tag_into(std::wstring& out, std::wstring_view text, std::wstring_view tag,
                              std::wstring_view replacement);

} // namespace halvex::battle
