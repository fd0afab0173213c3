#include "camp/viewer/captions.h"

#include "battle/camp_io/io.h"
#include "camp/system/system.h"
#include "graphics/font/d3dfont.h"
#include "menu/widget/font_text.h"
#include "menu/widget/shapes.h"

#include <algorithm>

namespace halvex::camp {

namespace {

// The box behind the lines reaches this far past the entries.
constexpr float box_margin = 6.0f;

float anchor_x(float left, float width, std::int32_t align)
{
    if (align < 0) return left;
    if (align == 0) return left + width * 0.5f;
    return left + width;
}

} // namespace

captions_t::captions_t(system_t* system)
    : advancer::node_t(0), system_(system), root_(std::make_shared<draw::has_children_t>(depth))
{
}

void captions_t::drop_expired()
{
    while (!stack_.empty() && stack_.back().second.expired())
        stack_.pop_back();
}

void captions_t::show_lines(const caption_set_t& lines, const std::shared_ptr<void>& token, bool replace)
{
    if (replace)
        stack_.clear();
    else
        drop_expired();
    stack_.emplace_back(lines, token);
    rebuild();
}

void captions_t::show_list(const caption_list_t& list, const std::shared_ptr<void>& token, bool replace)
{
    show_lines(caption_set_t{{0, list}}, token, replace);
}

void captions_t::show_text(const std::string& text, const std::shared_ptr<void>& token, bool replace)
{
    show_list(caption_list_t{{text, 1.0f, 1}}, token, replace);
}

void captions_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || (system_ && !system_->core::core_t::running)) return;
    const std::size_t before = stack_.size();
    drop_expired();
    if (stack_.size() != before) rebuild();
}

void captions_t::rebuild()
{
    // The top pair whose token lives: expired pairs beneath it wait for the next drop.
    shown_.clear();
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (!it->second.expired()) {
            shown_ = it->first;
            break;
        }
    placed_.clear();
    std::vector<std::shared_ptr<draw::node_t>> made;
    float widest = 0.0f, lowest = 0.0f;
    for (const auto& [line, entries] : shown_) {
        const float y = top + float(line) * line_height;
        float x = right;
        float width_sum = 0.0f;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            x -= it->width;
            width_sum += it->width;
            if (it->text.empty()) continue;
            placed_.push_back({it->text, anchor_x(x, it->width, it->align), y, it->align});
        }
        widest = std::max(widest, width_sum);
        lowest = std::max(lowest, y + line_height);
    }
    if (!placed_.empty()) {
        // At least as wide as a short purse line, so that a one-width entry has a box too.
        const float width = std::max(widest, 150.0f);
        made.push_back(std::make_shared<widget::solid_box_t>(
            widget::rect_t{right - width - box_margin, top - box_margin * 0.5f, right + box_margin, lowest},
            box_colour));
    }
    for (const placed_t& entry : placed_) {
        auto text = std::make_shared<widget::font_text_t>(text_size, D3DXVECTOR2{entry.x, entry.y}, 0xFFFFFFFFu);
        text->set_align(entry.align, -1);
        text->set_edge_mode(widget::font_text_t::drop_shadow);
        text->set_flags(font_colour_tags);
        text->set_text(basic_string_t<char>(entry.text.c_str()));
        made.push_back(std::move(text));
    }
    auto root = std::make_shared<draw::has_children_t>(depth);
    for (const auto& node : made)
        root->add_child(node);
    // The new root joins the draws before the old one goes, so that no frame shows neither.
    if (system_) system_->draws.add(root);
    root_ = std::move(root);
    widgets_ = std::move(made);
}

std::shared_ptr<captions_t> camp_captions(system_t* system)
{
    if (!system || (system->io && system->io->in_dungeon())) return nullptr;
    if (auto live = system->captions.lock()) return live;
    auto made = std::make_shared<captions_t>(system);
    system->advancers.add(made);
    system->suiciders.add(made);
    system->captions = made;
    return made;
}

namespace {

class camp_caption_sink_t final : public caption_sink_t {
public:
    bool show_caption(const hvdl_string_t& text, const std::shared_ptr<void>& token, bool replace) override
    {
        system_t* system = current_system().lock().get();
        const auto captions = camp_captions(system);
        if (!captions) return false;
        captions->show_text(text.c_str(), token, replace);
        return true;
    }
};

} // namespace

void install_camp_caption_sink()
{
    static camp_caption_sink_t sink;
    set_caption_sink(&sink);
}

} // namespace halvex::camp
