#include "camp/describe/valet_description.h"

#include "base/log.h"
#include "battle/btConfig/bt_config.h"
#include "battle/camp_io/io.h"
#include "battle/data/levels.h"
#include "battle/data/passives.h"
#include "battle/data/passives_stats.h"
#include "battle/data/records.h"
#include "battle/data/youkon.h"
#include "battle/info/record_lookups.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "battle/unit/unit.h"
#include "camp/describe/item_description.h"
#include "camp/describe/valet_skills.h"
#include "camp/system/system.h"
#include "camp/util/utility.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "interface/actor/actor_puppets.h"
#include "interface/actor/stand_alone_sprite.h"
#include "menu/widget/image_table.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace halvex::camp {

namespace {

constexpr std::int32_t resistance_icon = 0x2400002E;
constexpr std::int32_t passive_condition_grade = 3, passive_damage_grade = 5, passive_special = 138;
constexpr std::int32_t valet_youkon_cap_config = 180, valet_youriki_cap_config = 190;
constexpr std::uint8_t difficulty_no_next_exp = 0x40;
constexpr std::int32_t figure_sprite_kind = 83;
constexpr std::int32_t figure_depth = 0x7FFF8011;

std::string labelled(std::int32_t id)
{
    return valet_colour::label + ui_text(id);
}

std::string number_text(std::int64_t n)
{
    return std::to_string(n);
}

// The largest gain and the smallest loss of one grade kind's passives, by their target.
struct grade_extremes_t {
    float positive = 0, negative = 0;
};
using grades_t = std::map<std::int32_t, grade_extremes_t>;

void collect_grades(std::int32_t unit, grades_t& conditions, grades_t& damages)
{
    const auto [first, last] = battle::unit::passive_records_of(unit);
    for (const info::passiveinf_t* p = first; p && p != last; ++p) {
        grades_t* into = p->kind() == passive_condition_grade ? &conditions
                         : p->kind() == passive_damage_grade  ? &damages
                                                              : nullptr;
        if (!into) continue;
        grade_extremes_t& e = (*into)[p->target()];
        const float v = p->second_factor();
        if (v > 0) e.positive = std::max(e.positive, v);
        if (v < 0) e.negative = std::min(e.negative, v);
    }
}

std::string grade_of(const grades_t& grades, std::int32_t target)
{
    const auto it = grades.find(target);
    const grade_extremes_t e = it == grades.end() ? grade_extremes_t{} : it->second;
    return ui_text(resistance_grade_text(e.positive, e.negative));
}

// The valet's four youkon values as they were, put back when the guard goes, also while an
// exception unwinds.
class youkon_restore_t {
public:
    explicit youkon_restore_t(std::int32_t valet) : valet_(valet)
    {
        if (const data::valet_record_t* r = data::valet_level_record_of(valet)) {
            std::copy(std::begin(r->youkon), std::end(r->youkon), saved_);
            held_ = true;
        }
    }
    ~youkon_restore_t()
    {
        if (!held_) return;
        if (data::valet_record_t* r = data::valet_level_record_of(valet_) ? data::find_valet_record(valet_) : nullptr)
            std::copy(std::begin(saved_), std::end(saved_), r->youkon);
    }
    youkon_restore_t(const youkon_restore_t&) = delete;
    youkon_restore_t& operator=(const youkon_restore_t&) = delete;

    std::int32_t* values() const
    {
        data::valet_record_t* r =
            held_ && data::valet_level_record_of(valet_) ? data::find_valet_record(valet_) : nullptr;
        return r ? r->youkon : nullptr;
    }

private:
    std::int32_t valet_;
    std::int32_t saved_[4] = {};
    bool held_ = false;
};

// The status values at `level` and `rank`, with the passives of the masters that hold there and
// of the youkon values the record has now.
data::stat4_t valet_status_values(const info::unitinf_t& info, std::int32_t unit, std::int32_t level, std::int32_t rank)
{
    data::valet_passive_holder_t holder{&info, data::skill_ids_of(info::masterinf_records_for_level(unit, level, rank)),
                                        nullptr};
    return data::stats_with_passives(data::unit_stats_at_level(info, level, false, false, false), holder);
}

std::int64_t shown_value(const data::stat4_t& values, std::size_t i)
{
    return std::int64_t(std::trunc(i == 0 ? std::max(values[0], 1.0) : values[i]));
}

const char* compare_tag(std::int64_t before, std::int64_t after)
{
    return before < after ? valet_colour::gain : before > after ? valet_colour::loss : "";
}

bool shows_status_values(balloon_viewer_t& viewer)
{
    auto* io = viewer.system ? dynamic_cast<data::io_t*>(viewer.system->io_raw) : nullptr;
    return io ? io->shows_status_values() : true;
}

std::int32_t describing_player(balloon_viewer_t& viewer)
{
    io_t* io = viewer.system ? viewer.system->io_raw : nullptr;
    return io ? io->active_player_id() : 10;
}

void post_resistances(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content, std::int32_t unit)
{
    grades_t conditions, damages;
    collect_grades(unit, conditions, damages);
    viewer.push_icon_font(make_user_icon(resistance_icon));
    viewer.add_left_text(18.0, content, 17, labelled(valet_text::resistance), false, false);
    double x = 18.0 + 5.5 - 5.25;
    auto& table = info::condition_table();
    for (const info::conditioninf_t *c = table.begin(), *end = c + table.size(); c != end; ++c) {
        if (!(c->flags52() & info::conditioninf_t::shown_in_resistances_bit)) continue;
        x += 5.25;
        const std::string name = battle::bt_text_get_sub(1, c->key(), 2).str();
        if (name.empty()) continue;
        viewer.add_left_text(x, content, 17, valet_colour::label + name, false, false);
        viewer.add_left_text(x + 2.05, content, 17, grade_of(conditions, c->key()), false, false);
    }
    x += 1.05;
    for (std::int32_t i = 0; i < 3; ++i) {
        x += 5.25;
        const std::string name = battle::bt_text_get(3, i).str();
        if (name.empty()) continue;
        viewer.add_left_text(x, content, 17, valet_colour::label + name, false, false);
        viewer.add_left_text(x + 2.05, content, 17, grade_of(damages, i), false, false);
    }
    viewer.pop_icon_font();

    std::string special;
    const auto [first, last] = battle::unit::passive_records_of(unit);
    for (const info::passiveinf_t* p = first; p && p != last; ++p)
        if (p->kind() == passive_special) {
            special += ' ';
            special += ui_text(p->target());
        }
    if (!special.empty()) viewer.add_right_text(89.0, content, 17, special);
}

void post_youkon(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content,
                 const data::valet_record_t& record, const valet_description_request& request)
{
    const youkon_preview& y = request.youkon;
    std::int32_t total = y.replaced ? 0 : record.youkon[1] + record.youkon[2] + record.youkon[3];
    const char* tag = "";
    if (y.pending) {
        const std::int32_t p = y.pending[1] + y.pending[2] + y.pending[3];
        if (p != 0) {
            total += p;
            if (!y.replaced) tag = (y.change != 0 ? y.change > 0 : p > 0) ? valet_colour::gain : valet_colour::loss;
        } else if (!y.replaced) {
            tag = y.change > 0 ? valet_colour::gain : y.change < 0 ? valet_colour::loss : "";
        }
    }
    viewer.add_left_text(75.0, content, 1, ui_text(valet_text::youkon_label), false, false);
    viewer.add_left_text(77.0, content, 1, labelled(valet_text::youkon_total), false, false);
    char text[64];
    std::snprintf(text, sizeof text, "%s%d[] / %2d", tag, int(total),
                  int(bt_config_get_int(valet_youkon_cap_config, 50)));
    viewer.add_right_text(89.0, content, 1, text);
    if (request.highlighted == 2) viewer.add_under_line(content, 1, 75.0, 89.0, 2.5f);
}

void post_youriki(balloon_viewer_t& viewer, const balloon_viewer_t::content_t& content,
                  const valet_description_request& request)
{
    const std::int32_t rank = data::valet_youriki_rank(request.valet_id);
    const std::int32_t cap = bt_config_get_int(valet_youriki_cap_config, 0);
    const std::int32_t needed = data::youriki_requirement(std::min(rank + 1, cap));
    std::int32_t value = data::valet_youriki_value(request.valet_id);
    const char* tag = "";
    if (request.youriki.applied) {
        value -= request.youriki.spent;
        tag = request.youriki.spent < 0 ? valet_colour::gain : request.youriki.spent > 0 ? valet_colour::loss : "";
    }
    viewer.add_left_text(57.0, content, 1, labelled(valet_text::youriki_label), false, false);
    viewer.add_right_text(66.9000015258789, content, 1, std::string(tag) + number_text(value) + "[] /");
    viewer.add_right_text(71.0, content, 1, number_text(needed));
    if (request.highlighted == 3) viewer.add_under_line(content, 1, 57.0, 71.0, 2.5f);
}

bool next_exp_hidden()
{
    const auto difficulty = static_cast<std::int32_t>(get_script_variable("Difficulty"));
    const info::difficultyinf_t* d = info::find_difficultyinf(difficulty);
    return d && (d->flags() & difficulty_no_next_exp);
}

balloon_viewer_t::token_t figure_only(balloon_viewer_t& viewer, const valet_description_request& request)
{
    if (!request.show_figure) return nullptr;
    return hold_token({show_figure(viewer.system, request.valet_id)});
}

} // namespace

std::int32_t resistance_grade_text(float positive, float negative)
{
    const auto a = std::int64_t(std::trunc(positive * 100.0f + 0.5f));
    const auto b = -std::int64_t(std::trunc(0.5f - negative * 100.0f));
    if (a >= 100) return valet_text::grade_first;
    if (a >= 80) return valet_text::grade_first + 1;
    if (a >= 1) return valet_text::grade_first + 2;
    if (b <= -80) return valet_text::grade_first + 4;
    if (b <= -1) return valet_text::grade_first + 3;
    return valet_text::grade_first + 5;
}

std::vector<std::weak_ptr<bool>>& buildup_view_flags()
{
    static std::vector<std::weak_ptr<bool>> flags;
    return flags;
}

bool buildup_view_wanted()
{
    auto& flags = buildup_view_flags();
    while (!flags.empty()) {
        if (const std::shared_ptr<bool> newest = flags.back().lock()) return *newest;
        flags.pop_back();
    }
    return false;
}

balloon_viewer_t::token_t compose_valet_description(balloon_viewer_t& viewer, const valet_description_request& request)
{
    const data::valet_record_t* found = request.valet_id ? data::valet_level_record_of(request.valet_id) : nullptr;
    if (!found) return figure_only(viewer, request);
    const data::valet_record_t record = *found; // the state before any preview
    const std::int32_t unit = record.unit_id;
    const balloon_viewer_t::content_t content = viewer.begin_content();
    const info::unitinf_t* info = info_table_find(unit);
    const bool values_shown = shows_status_values(viewer);

    viewer.add_left_text(0, content, 1, battle::bt_text_get(1, unit).str(), false, false);
    if (request.shortcut_key)
        viewer.add_left_text(30.0, content, 1,
                             shortcut_keys_text(describing_player(viewer), std::int32_t(request.shortcut_key->first),
                                                std::int32_t(request.shortcut_key->second)),
                             true, false);
    post_resistances(viewer, content, unit);
    post_youkon(viewer, content, record, request);
    post_youriki(viewer, content, request);

    // The level block.
    const std::int32_t r0 = data::valet_youriki_rank(request.valet_id);
    const std::int32_t r1 = request.youriki.applied ? r0 + request.youriki.rank_change : r0;
    const std::int32_t exp_level = data::level_from_exp(record);
    const std::int32_t base = request.increase_applied ? exp_level : record.level.level;
    const std::int32_t l1 = base + (request.increase_applied ? request.level_increase : 0);
    viewer.add_left_text(2.0, content, 5, labelled(valet_text::level), false, false);
    viewer.add_right_text(15.0, content, 5,
                          number_text(request.shown_level > 0 ? request.shown_level : record.level.level));
    viewer.add_left_text(4.0, content, 9, labelled(valet_text::exp_level), false, false);
    viewer.add_right_text(15.0, content, 9, number_text(exp_level));
    if (request.increase_applied) {
        if (l1 != base) {
            const std::string tag = l1 >= base ? valet_colour::gain : valet_colour::loss;
            viewer.add_left_text(3.0, content, 13, tag + ui_text(valet_text::after_mark), false, false);
            viewer.add_right_text(15.0, content, 13, tag + number_text(l1));
        }
    } else {
        viewer.add_left_text(2.0, content, 13, labelled(valet_text::next_exp), false, false);
        viewer.add_right_text(15.0, content, 17,
                              number_text(next_exp_hidden() ? 0 : data::remain_exp(request.valet_id)));
    }
    if (request.highlighted == 1) viewer.add_under_line(content, 9, 2.0, 15.0, 2.5f);

    if (info) {
        const youkon_restore_t restore(request.valet_id);
        std::int32_t* youkon = restore.values();
        if (request.youkon.replaced && youkon) std::fill(youkon, youkon + 4, 0);
        const data::stat4_t current = valet_status_values(*info, unit, record.level.level, r0);
        std::int64_t c[4];
        for (std::size_t i = 0; i < 4; ++i) {
            c[i] = shown_value(current, i);
            viewer.add_left_text(18.0, content, int(1 + 4 * i), labelled(valet_text::status_first + std::int32_t(i)),
                                 false, false);
            viewer.add_right_text(27.0, content, int(1 + 4 * i),
                                  values_shown ? number_text(c[i]) : ui_text(valet_text::hidden_value));
        }
        const std::int32_t* pending = request.youkon.pending;
        if (values_shown && (l1 != record.level.level || pending || r1 != r0)) {
            data::stat4_t after{};
            const char* after_tags[4] = {nullptr, nullptr, nullptr, nullptr};
            if (pending && pending[1] + pending[2] + pending[3] != 0 && youkon) {
                const youkon_restore_t raised(request.valet_id);
                for (std::size_t k = 0; k < 4; ++k)
                    youkon[k] += pending[k];
                after = valet_status_values(*info, unit, l1, r1);
                const std::int32_t index = request.youkon.index;
                if (index >= 1 && index <= 3) {
                    youkon[index] -= request.youkon.change;
                    const data::stat4_t before = valet_status_values(*info, unit, l1, r1);
                    for (std::size_t i = 0; i < 4; ++i)
                        after_tags[i] = compare_tag(shown_value(before, i), shown_value(after, i));
                }
            } else {
                after = valet_status_values(*info, unit, l1, r1);
            }
            for (std::size_t i = 0; i < 4; ++i) {
                const std::int64_t n = shown_value(after, i);
                const std::string tag = after_tags[i] ? after_tags[i] : compare_tag(c[i], n);
                viewer.add_left_text(27.5, content, int(1 + 4 * i), tag + ui_text(valet_text::after_mark), false,
                                     false);
                viewer.add_right_text(34.0, content, int(1 + 4 * i), tag + number_text(n));
            }
        }
    }

    {
        const data::buildup_level_view view(request.valet_id);
        const data::valet_record_t* viewed = data::valet_level_record_of(request.valet_id);
        const std::int32_t level = request.increase_applied ? l1 : viewed->level.level;
        std::size_t further = 0;
        for (const valet_skill_entry& entry : valet_skill_list(*viewed, level, r1, valet_colour::gain)) {
            const std::int16_t rank = entry.master.level_to();
            if (entry.master.is_rank_entry() && rank >= 1 && rank <= 9) {
                viewer.add_left_text(69.5, content, 4 * rank + 1, entry.text, false, false);
            } else if (further++ == 0) {
                viewer.add_left_text(35.5, content, 5, entry.text, false, false);
            } else {
                const std::size_t j = further - 2;
                viewer.add_left_text(35.5 + 17.0 * double(j % 2), content, int(9 + 4 * (j / 2)), entry.text, false,
                                     false);
            }
        }
    }

    std::shared_ptr<void> figure = request.show_figure ? show_figure(viewer.system, request.valet_id) : nullptr;
    return hold_token({balloon_viewer_t::token(content), std::move(figure)});
}

balloon_viewer_t::token_t describe_valet(balloon_viewer_t& viewer, valet_description_request request)
{
    io_t* io = viewer.system ? viewer.system->io_raw : nullptr;
    const bool in_dungeon = io ? io->in_dungeon() : viewer.in_dungeon();
    if (!in_dungeon && buildup_view_wanted()) {
        request.shown_level = data::valet_raw_level(request.valet_id);
        const data::buildup_level_view view(request.valet_id);
        return compose_valet_description(viewer, request);
    }
    request.shown_level = -2;
    return compose_valet_description(viewer, request);
}

namespace {

// A request with the figure and the highlighted block, the rest as no preview.
valet_description_request figure_request(std::int32_t valet, std::int32_t kind)
{
    valet_description_request r;
    r.valet_id = valet;
    r.show_figure = true;
    r.highlighted = kind;
    return r;
}

} // namespace

balloon_viewer_t::token_t valet_figure_view(balloon_viewer_t& viewer, std::int32_t valet, std::int32_t kind)
{
    return describe_valet(viewer, figure_request(valet, kind));
}

balloon_viewer_t::token_t valet_record_view(balloon_viewer_t& viewer, std::int32_t valet)
{
    valet_description_request r;
    r.valet_id = valet;
    return describe_valet(viewer, r);
}

balloon_viewer_t::token_t valet_shortcut_view(balloon_viewer_t& viewer, std::int32_t valet,
                                              const std::pair<std::uint32_t, std::uint32_t>& key)
{
    valet_description_request r = figure_request(valet, 0);
    r.shortcut_key = &key;
    return describe_valet(viewer, r);
}

balloon_viewer_t::token_t valet_level_up_view(balloon_viewer_t& viewer, std::int32_t valet, std::int32_t n,
                                              std::int32_t kind)
{
    valet_description_request r = figure_request(valet, kind);
    r.level_increase = n;
    r.increase_applied = true;
    return describe_valet(viewer, r);
}

balloon_viewer_t::token_t valet_youriki_view(balloon_viewer_t& viewer, std::int32_t valet, std::int32_t rank_change,
                                             std::int32_t kind)
{
    valet_description_request r = figure_request(valet, kind);
    r.youriki = {rank_change, 0, true};
    return describe_valet(viewer, r);
}

balloon_viewer_t::token_t youkon_change_view(balloon_viewer_t& viewer, std::int32_t valet, const std::int32_t* pending,
                                             std::int32_t index, std::int32_t change)
{
    valet_description_request r = figure_request(valet, 2);
    r.youkon = {pending, index, change, false};
    return describe_valet(viewer, r);
}

balloon_viewer_t::token_t youkon_block_view(balloon_viewer_t& viewer, std::int32_t valet, const std::int32_t* values,
                                            std::int32_t kind)
{
    valet_description_request r = figure_request(valet, kind);
    r.youkon = {values, 4, 0, true};
    return describe_valet(viewer, r);
}

namespace {

double figure_wait()
{
    return di_application().repeat.interval + 0.1;
}

// Waits until the cursor has rested on the valet, then shows its figure once and keeps it
// while a token holds the holder.
class figure_holder_t : public advancer::node_t {
public:
    figure_holder_t(system_t* system, std::int32_t race) : system(system), race(race), countdown(figure_wait()) {}
    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing) return;
        countdown -= gate.dt;
        if (countdown > 0) return;
        const Interface::actorinf_t* record = Interface::unit_info(race);
        if (record && record->puppet_kind == figure_sprite_kind) {
            const canvas_metrics_t& canvas = canvas_metrics();
            const float s = float(canvas.scale > 0 ? canvas.scale : 1.0);
            float along[2];
            std::memcpy(along, record->unread_84, sizeof along);
            const float h = (0.4f * s) * record->scale_factor;
            const D3DXVECTOR2 at(1184.0f * s + float(canvas.rect.left) + h * along[0],
                                 684.0f * s + float(canvas.rect.top) + h * along[1]);
            sprite = Interface::load_stand_alone_puppet(*system, race, at, h, figure_depth, 1.0);
        } else {
            log_write_line(("camp\\figure: no figure for unit " + std::to_string(race) + "\r\n").c_str());
        }
        system->advancers.remove(this);
    }

    std::shared_ptr<Interface::puppet_t> sprite;
    system_t* system;
    std::int32_t race;
    double countdown;
};

} // namespace

std::shared_ptr<void> show_figure(system_t* system, std::int32_t race_id)
{
    if (race_id == 0 || !system) return nullptr;
    static std::vector<std::weak_ptr<figure_holder_t>> cache;
    for (auto it = cache.begin(); it != cache.end();) {
        const std::shared_ptr<figure_holder_t> holder = it->lock();
        if (!holder) {
            it = cache.erase(it);
            continue;
        }
        if (holder->race == race_id && holder->system == system) {
            if (holder->countdown > 0) holder->countdown = figure_wait();
            return holder;
        }
        ++it;
    }
    auto holder = make_pre_shared<figure_holder_t>(system, race_id);
    system->advancers.add(holder);
    cache.push_back(holder);
    return holder;
}

} // namespace halvex::camp
