#pragma once
// The lines an item's description lists for the effects of its passive skills. Each passive
// kind the description reports has a visitor that reads one record and adds at most one
// battle text (group 0) to the line list; a line already in the list is not added again, so a
// passive listed twice on an item shows once. The kinds whose wording needs the describer's
// own formatters forward the record to them and add nothing while none is installed.
#include "battle/data/passive_set.h"
#include "battle/text/bt_text.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace halvex::info {
struct passiveinf_t;
}
namespace halvex::data {
struct item_t;
}

namespace halvex::camp {

using line_list_t = std::vector<battle::bt_text_t>;

// Adds `line` unless an equal text is in the list; true when it was added.
bool basic_string_vector_add_unique(line_list_t& lines, const battle::bt_text_t& line);

// The line texts of the visitors.
namespace passive_text {
inline constexpr std::int32_t unnamed_target = 295, kind_21 = 306, kind_15 = 314, kind_10_up = 315, kind_10_down = 316,
                              kind_9_up = 319, kind_9_down = 320, kind_63_up = 321, kind_63_down = 322,
                              kind_72_up = 323, kind_72_down = 324, kind_13_down = 325, kind_13_up = 326, kind_79 = 334,
                              kind_19 = 303, kind_57 = 304, kind_64 = 335, kind_20 = 305, kind_82 = 336;
} // namespace passive_text

// The visitor of one self-contained kind (21, 19, 57, 64, 20, 82, 9, 63, 72, 10, 15, 13, 79,
// and the whole-entry kinds 12, 16, 65, 14, 107): adds the record's line. Answers false, so a walk goes on over every
// record; other kinds add nothing.
bool visit_passive_line(std::int32_t kind, const info::passiveinf_t& record, line_list_t& lines);

// Runs the visitors in the description's order over a passive set.
class passive_describer_t {
public:
    using formatter_t = std::function<void(const info::passiveinf_t& record, line_list_t& lines)>;
    using condition_formatter_t = std::function<void(const info::passiveinf_t& record, std::int32_t condition,
                                                     std::int32_t text, line_list_t& lines)>;

    // The kinds that forward to a formatter, in the order they run.
    static constexpr std::int32_t percentage_kind = 8, second_kind = 97, third_kind = 115, fourth_kind = 105;

    // The lines of `set`, in the order the visitors add them.
    line_list_t describe(const data::passive_set_t& set) const;
    // The same lines with how many records gave each.
    struct counted_lines_t {
        line_list_t lines;
        std::vector<int> counts;
    };
    counted_lines_t describe_counted(const data::passive_set_t& set) const;

    formatter_t percentage, second, third, fourth;
    // Condition lines: each (condition id, text id) pair runs over the first condition kind,
    // then each again over the next; the record tells the formatter its kind.
    condition_formatter_t condition_line;
    std::vector<std::pair<std::int32_t, std::int32_t>> condition_texts;
    std::vector<std::int32_t> condition_kinds = {62, 3};

private:
    // Hands `sink` each record's visit in the description's order; the visit adds to a list.
    template <class Sink> void run(const data::passive_set_t& set, Sink&& sink) const;
};

// The passive records an item's description walks: those of its id, once each as listed.
data::passive_set_t item_passive_set(const data::item_t& item);
// The item's passive lines with the self-contained visitors only.
line_list_t item_passive_lines(const data::item_t& item);

// Sums percentage bonuses over kind-5 records: a record with param[1] = 1 adds rate[1] x 100,
// truncated toward zero, to sums[param[0]]. Records whose index lies outside the array, or
// whose product is not a finite value in the int range, are skipped; a sum saturates.
struct bonus_sum_visitor_t {
    static constexpr std::int32_t kind = 5;
    bool operator()(const info::passiveinf_t& record) const;
    std::span<std::int32_t> sums;
};

} // namespace halvex::camp
