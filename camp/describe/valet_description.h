#pragma once
// What the balloon says of a valet: its name and shortcut keys, its resistance grades, its
// youriki and youkon totals, level and experience, the four status values with what a pending
// change makes of them, and its skill list; beside the balloon, once the cursor rests on the
// valet, its figure. One composer serves every party menu; the entry points differ only in the
// change they preview. Nothing the composer changes to compute a preview outlives it.
#include "camp/viewer/balloon_viewer.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::camp {

class system_t;

struct youkon_preview {
    // The four pending values (index 0 to 3), or none.
    const std::int32_t* pending = nullptr;
    std::int32_t index = 4;
    std::int32_t change = 0;
    // The valet's own values count as zero, the pending ones taking their place.
    bool replaced = false;
};

struct youriki_preview {
    std::int32_t rank_change = 0;
    std::int32_t spent = 0;
    bool applied = false;
};

struct valet_description_request {
    // Above 0 the level written on line 5 in place of the record's.
    std::int32_t shown_level = -2;
    std::int32_t valet_id = 0;
    std::int32_t level_increase = 0;
    bool increase_applied = false;
    // The row's shortcut key (item id, extra value), or none.
    const std::pair<std::uint32_t, std::uint32_t>* shortcut_key = nullptr;
    bool show_figure = false;
    youkon_preview youkon;
    youriki_preview youriki;
    // 0 none, 1 level, 2 youkon, 3 youriki: the block that gets an underline.
    std::int32_t highlighted = 0;
};

namespace valet_text {
inline constexpr std::int32_t after_mark = 20, hidden_value = 31, youkon_total = 220, youkon_label = 221,
                              youriki_label = 235, level = 276, exp_level = 277, next_exp = 279, status_first = 280,
                              resistance = 286, grade_first = 340;
} // namespace valet_text

namespace valet_colour {
inline constexpr const char* label = "[3f7f3f]";
inline constexpr const char* gain = "[3f7fff]";
inline constexpr const char* loss = "[ff3f3f]";
} // namespace valet_colour

// The grade text of a resistance's largest gain and smallest loss (texts 340 to 345).
std::int32_t resistance_grade_text(float positive, float negative);

// The flags of the build-up menus that are open, newest last; the newest live one says whether
// descriptions show the build-up view. Expired entries at the end are dropped while looking.
std::vector<std::weak_ptr<bool>>& buildup_view_flags();
bool buildup_view_wanted();

// The figure of a unit kind beside the balloon while the token is held, shown once the key
// repeat interval plus 0.1 s passed without the same kind being asked for again. Null for
// race 0 or without a system.
std::shared_ptr<void> show_figure(system_t* system, std::int32_t race_id);

// Posts the description; the token holds it (and the figure) in the balloon.
balloon_viewer_t::token_t compose_valet_description(balloon_viewer_t& viewer, const valet_description_request& request);
// Outside the dungeon with a build-up menu open: the build-up view, the stored level on line 5.
balloon_viewer_t::token_t describe_valet(balloon_viewer_t& viewer, valet_description_request request);

balloon_viewer_t::token_t valet_figure_view(balloon_viewer_t& viewer, std::int32_t valet, std::int32_t kind);
balloon_viewer_t::token_t valet_record_view(balloon_viewer_t& viewer, std::int32_t valet);
balloon_viewer_t::token_t valet_shortcut_view(balloon_viewer_t& viewer, std::int32_t valet,
                                              const std::pair<std::uint32_t, std::uint32_t>& key);
balloon_viewer_t::token_t valet_level_up_view(balloon_viewer_t& viewer, std::int32_t valet, std::int32_t n,
                                              std::int32_t kind);
balloon_viewer_t::token_t valet_youriki_view(balloon_viewer_t& viewer, std::int32_t valet, std::int32_t rank_change,
                                             std::int32_t kind);
balloon_viewer_t::token_t youkon_change_view(balloon_viewer_t& viewer, std::int32_t valet, const std::int32_t* pending,
                                             std::int32_t index, std::int32_t change);
balloon_viewer_t::token_t youkon_block_view(balloon_viewer_t& viewer, std::int32_t valet, const std::int32_t* values,
                                            std::int32_t kind);

} // namespace halvex::camp
