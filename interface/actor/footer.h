#pragma once
// The footer at an actor's feet: a name text or an HP gauge with its number. Special units
// (display classes 6..13) always show their HP; the others show their footer while the battle
// text option is on, the top key binding is held or a show token lives.
#include "base/string.h"
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/graphic/matrix.h"
#include "core/inputter/node.h"
#include "interface/helpers/widgets_drawer.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace halvex::core {
class core_t;
}
namespace halvex::widget {
class font_text_t;
class image_box_t;
class image_gauge_t;
} // namespace halvex::widget

namespace halvex::Interface {

class actor_t;
class implement_t;
struct actorinf_t;

class footer_t : public draw::has_children_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff8001;
    static constexpr std::uint32_t white = 0xffffffff, pinch_colour = 0xffff952b;

    class drawer_t {
    public:
        virtual ~drawer_t() = default;
        virtual bool has_content() const = 0;
        virtual void release() = 0;
        // Shown false releases the widgets. True when a widget was made and must join the footer.
        virtual bool build(footer_t& footer, bool shown, std::int32_t type) = 0;
        bool dirty = true;
    };
    class text_t;
    class hp_t;
    class input_t;

    struct view_t {
        bool shown = false;
        input_t* input = nullptr; // none: always `shown`
        bool last_flag = false;   // bit 5 of the display flags when last looked at
    };

    footer_t(const std::shared_ptr<actor_t>& actor, const std::int32_t* display_flags, std::int32_t footer_class);

    void draw(draw::state_t& state) override;
    // Drops the HP part and shows the text in white.
    void show_text(basic_string_t<char> text);
    void set_text(basic_string_t<char> text, bool small, std::uint32_t colour);
    // Kind 1 is the pinch look. Nothing for a kind whose footer shows text only.
    void set_hp(const actorinf_t& record, std::int32_t kind, double maximum, double value);
    // The HP part lets its widgets go until no hide token lives.
    void hide_hp();

    std::weak_ptr<actor_t> actor;
    const std::int32_t* display_flags;
    std::int32_t footer_class;
    bool special, numbered, class2;
    std::int32_t anchor[2] = {std::numeric_limits<std::int32_t>::min(), 0};
    std::shared_ptr<graphic::matrix_t> own_bone; // the bone, written again as the unit moves
    std::shared_ptr<input_t> input;
    view_t text_view;
    std::shared_ptr<text_t> text_part;
    view_t hp_view;
    std::shared_ptr<hp_t> hp_part;
    bool hidden = false;

private:
    void update_part(view_t& view, drawer_t& part);
    void place(actor_t& followed);
};

class footer_t::text_t : public drawer_t {
public:
    bool has_content() const override { return widget != nullptr; }
    void release() override { widget.reset(); }
    bool build(footer_t& footer, bool shown, std::int32_t type) override;

    std::shared_ptr<widget::font_text_t> widget;
    basic_string_t<char> text;
    std::uint32_t colour = white;
    bool small = false;
};

class footer_t::hp_t : public drawer_t, public advancer::node_t {
public:
    // Background and gauge pictures of a footer type; alt is the pinch look.
    static std::int32_t background_image(std::int32_t type, bool alt);
    static std::int32_t gauge_image(std::int32_t type, bool alt);

    hp_t() : advancer::node_t(0) {}
    bool has_content() const override { return background || gauge; }
    void release() override;
    bool build(footer_t& footer, bool shown, std::int32_t type) override;
    void advance(const advancer::input_gate_t& gate) override;

    animated_value_t percent;
    bool alt = false;
    std::shared_ptr<widget::image_box_t> background;
    std::shared_ptr<widget::image_gauge_t> gauge;
};

// Whether footers are shown this input step; one per core, shared by its footers.
class footer_t::input_t : public inputter::node_t {
public:
    explicit input_t(core::core_t& core) : inputter::node_t(1), core(&core) {}
    void input(inputter::state_t& state) override;
    // The live node of the core, or a new one registered with its input list.
    static std::shared_ptr<input_t> of(core::core_t& core);

    core::core_t* core;
    bool shown = false;
};

// The actor's footer, or null.
std::shared_ptr<footer_t> footer_of(const actor_t& actor);
// The actor's footer, made again when the marker's display class changed since.
footer_t& ensure_footer(actor_t& actor);
void set_footer_text(actor_t& actor, basic_string_t<char> text);
void set_footer_hp(actor_t& actor, std::int32_t kind, double maximum, double value);
// Text for kinds whose footer shows text only, else the HP.
void set_footer(actor_t& actor, basic_string_t<char> text, std::int32_t kind, double maximum, double value);
// The battle's HP gauge of a unit: the pinch look is kind 1.
inline void hp_gauge(actor_t& actor, bool pinch, double hp, double maximum)
{
    set_footer_hp(actor, pinch ? 1 : 0, maximum, hp);
}

// Footers show while the token lives (expired tokens are ignored).
void add_footer_show_token(const std::shared_ptr<void>& token);
// The HP parts of class 12 and 13 footers hide while the token lives.
void add_footer_hide_token(implement_t& implement, const std::shared_ptr<void>& token);
// Clears the token lists and forgets the input node.
void reset_footer_globals();

} // namespace halvex::Interface
