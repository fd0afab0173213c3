#pragma once
// A caption bar across the top of the canvas: a band that fades in while a caption's holder
// lives and out once none does; the short bar shows one text, the long one a second text
// with an icon at its right end.
#include "base/string.h"
#include "interface/helpers/widgets_drawer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::widget {
class font_text_t;
class gradation_box_t;
} // namespace halvex::widget

namespace halvex::Interface {

class caption_drawer_t : public widgets_drawer_t, public advancer::node_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff800a;
    enum state_t : std::int32_t { idle = 0, fading_in = 1, showing = 2, fading_out = 3 };

    struct entry_t {
        basic_string_t<char> text1, text2;
        std::uint8_t which = 0;
        std::weak_ptr<void> holder; // the caption shows while it lives
    };

    // which: 0 the short bar, 1 the long one.
    caption_drawer_t(core::core_t& core, std::uint8_t which);
    void attach() override;
    void advance(const advancer::input_gate_t& gate) override;
    // Shows the entry's texts, making the bars and texts when they are missing.
    void lay_out(const entry_t& entry);

    std::vector<entry_t> entries;
    std::int32_t state = idle;
    std::shared_ptr<draw::has_children_t> group;
    std::shared_ptr<widget::gradation_box_t> bars[2];
    std::shared_ptr<widget::font_text_t> texts[2];
    std::uint8_t which;
    std::uint8_t shown_which = 0;

private:
    void release_widgets();
};

std::shared_ptr<caption_drawer_t> make_caption_drawer(core::core_t& core, std::uint8_t which);

} // namespace halvex::Interface
