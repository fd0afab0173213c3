#include "camp/viewer/balloon_viewer.h"

#include "base/numeric.h"
#include "battle/btConfig/bt_config.h"
#include "battle/camp_io/io.h"
#include "battle/text/bt_text.h"
#include "camp/system/system.h"
#include "camp/util/utility.h"
#include "graphics/device/application.h"
#include "menu/widget/frame_box.h"
#include "menu/widget/image_table.h"

#include <algorithm>
#include <cmath>

namespace halvex::camp {

std::shared_ptr<draw::node_t> hold_token(std::vector<std::shared_ptr<void>> held)
{
    std::erase(held, nullptr);
    if (held.empty()) return nullptr;
    return std::make_shared<held_token_t>(std::move(held));
}

balloon_viewer_t::show_t::~show_t()
{
    if (const auto shown = viewer.lock()) shown->root->set_alpha(0.0);
}

balloon_viewer_t::sheer_t::~sheer_t()
{
    if (const auto shown = viewer.lock()) shown->update_sheer();
}

balloon_viewer_t::bokeh_t::bokeh_t(const std::shared_ptr<widget::balloon_box_t>& box) : box(box)
{
    if (box) box->set_backdrop(true);
}

balloon_viewer_t::bokeh_t::~bokeh_t()
{
    if (const auto shown = box.lock()) shown->set_backdrop(false);
}

balloon_viewer_t::balloon_viewer_t(system_t* system)
    : base_viewer_t(system, balloon_depth), advancer::node_t(advance_order), icon_image_(make_user_icon(icon_image_id))
{
    root->set_bone(make_translation_matrix(left, top));
    root->set_alpha(0.0);
    if (system && system->io) in_dungeon_ = system->io->in_dungeon();
    const canvas_metrics_t& canvas = canvas_metrics();
    const float inset = float(4.0 / (canvas.scale > 0 ? canvas.scale : 1.0));
    balloon_ = std::make_shared<widget::balloon_box_t>(widget::rect_t{inset, inset, width - inset, height - inset});
    root->add_child(balloon_);
    owned_nodes.push_back(balloon_);
    if (system) system->advancers.add(shared_from_this_as<balloon_viewer_t>());
}

balloon_viewer_t::~balloon_viewer_t() = default;

std::shared_ptr<balloon_viewer_t::show_t> balloon_viewer_t::show()
{
    if (auto live = show_token_.lock()) return live;
    auto made = std::make_shared<show_t>(shared_from_this_as<balloon_viewer_t>());
    root->set_alpha(0.0);
    pending_show_ = true;
    show_token_ = made;
    return made;
}

std::shared_ptr<balloon_viewer_t::backdrop_t> balloon_viewer_t::make_backdrop(bool variant)
{
    auto pair = std::make_shared<backdrop_t>();
    pair->blur = blur_.lock();
    if (!pair->blur) {
        pair->blur = std::make_shared<bokeh_t>(balloon_);
        blur_ = pair->blur;
    }
    const double alpha = bt_config_get_real(backdrop_alpha_config[variant ? 1 : 0], 0.5);
    while (!sheers_.empty() && sheers_.back().expired())
        sheers_.pop_back();
    if (!sheers_.empty())
        if (auto last = sheers_.back().lock(); std::abs(last->alpha - alpha) <= 0.01) pair->sheer = std::move(last);
    if (!pair->sheer) {
        pair->sheer = std::make_shared<sheer_t>(shared_from_this_as<balloon_viewer_t>(), alpha);
        sheers_.push_back(pair->sheer);
    }
    update_sheer();
    return pair;
}

void balloon_viewer_t::update_sheer()
{
    while (!sheers_.empty()) {
        if (const auto live = sheers_.back().lock()) {
            target_alpha_ = live->alpha;
            return;
        }
        sheers_.pop_back();
    }
    target_alpha_ = 1.0;
}

balloon_viewer_t::content_t balloon_viewer_t::begin_content()
{
    return contents_.begin_content();
}

balloon_viewer_t::token_t balloon_viewer_t::token(const content_t& content)
{
    return hold_token({content.token});
}

int balloon_viewer_t::add_text(const content_t& content, int line, int align, std::string_view text, bool split,
                               bool tags, double indent)
{
    const balloon_contents_t::text_style_t style{icon_stack.empty() ? icon_image_ : icon_stack.back(), in_dungeon_};
    return balloon_contents_t::add_text(content, line, align, text, split, tags, indent, style);
}

void balloon_viewer_t::add_under_line(const content_t& content, int line, double from, double to, float width)
{
    balloon_contents_t::add_under_line(content, line, from, to, width);
}

balloon_viewer_t::token_t balloon_viewer_t::show_texts(std::string_view title, std::string_view body, bool title_tags,
                                                       bool body_tags)
{
    const content_t content = begin_content();
    add_left_text(0, content, 1, title, false, title_tags);
    add_left_text(0, content, 5, body, true, body_tags);
    return token(content);
}

balloon_viewer_t::token_t balloon_viewer_t::show_ui_text(std::int32_t id)
{
    return show_texts(battle::bt_text_get(0, id).str(), battle::bt_text_get_sub(0, id, 1).str(), false, false);
}

void balloon_viewer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (!show_token_.expired()) {
        if (pending_show_) {
            pending_show_ = false;
            root->set_alpha(1.0);
            balloon_->set_alpha(target_alpha_);
        } else if (const double alpha = balloon_->alpha(); alpha != target_alpha_) {
            const double step = 2.0 * gate.dt;
            balloon_->set_alpha(alpha < target_alpha_ ? std::min(alpha + step, target_alpha_)
                                                      : std::max(alpha - step, target_alpha_));
        }
    }
    if (!contents_.step()) return;
    balloon_contents_t::widget_list_t built;
    if (const balloon_contents_t::entry_t* top = contents_.top())
        for (const auto& part : top->parts)
            part->build(*root, built);
    // The old widgets go after the new ones are in: the root forgets them by itself.
    widgets_.swap(built);
}

} // namespace halvex::camp
