#pragma once
// The camp's caption strip at the top right of the canvas: short lines such as the purse. Each
// caption set is shown while its poster holds the token it came with; the newest set whose
// token lives is the one shown, and an older one comes back when the newer token goes.
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvex::camp {

class system_t;

struct caption_entry_t {
    std::string text;
    // Canvas units; entries of a line are laid from the strip's right end leftwards by these.
    float width = 1.0f;
    // -1 left, 0 centred, 1 right within the entry's width.
    std::int32_t align = 1;
};
using caption_list_t = std::vector<caption_entry_t>;
// Line number -> its entries, left to right.
using caption_set_t = std::map<std::int32_t, caption_list_t>;

class captions_i {
public:
    virtual ~captions_i() = default;
    virtual void show_text(const std::string& text, const std::shared_ptr<void>& token, bool replace) = 0;
    virtual void show_list(const caption_list_t& list, const std::shared_ptr<void>& token, bool replace) = 0;
    virtual void show_lines(const caption_set_t& lines, const std::shared_ptr<void>& token, bool replace) = 0;
};

class captions_t : public captions_i, public advancer::node_t, public suicider::node_t {
public:
    static constexpr std::int32_t depth = 0x7fff800a;
    // The strip's geometry (canvas units): entries end 55 units left of the canvas's right
    // edge, the first line's top at `top`.
    static constexpr float right = 1280.0f - 55.0f, top = 5.0f, line_height = 20.0f;
    static constexpr std::uint32_t text_size = 18, box_colour = 0xA0000000;

    // Use camp_captions, which joins it to the system's draws, advancers and node list (which
    // owns it); `system` may be null.
    explicit captions_t(system_t* system);
    captions_t(const captions_t&) = delete;
    captions_t& operator=(const captions_t&) = delete;

    void show_text(const std::string& text, const std::shared_ptr<void>& token, bool replace) override;
    void show_list(const caption_list_t& list, const std::shared_ptr<void>& token, bool replace) override;
    void show_lines(const caption_set_t& lines, const std::shared_ptr<void>& token, bool replace) override;
    void advance(const advancer::input_gate_t& gate) override;

    // The set shown now (empty when no token lives).
    const caption_set_t& shown() const { return shown_; }
    std::size_t pair_count() const { return stack_.size(); }
    // One laid-out entry, as drawn: its text and where it is anchored.
    struct placed_t {
        std::string text;
        float x = 0, y = 0;
        std::int32_t align = 1;
    };
    const std::vector<placed_t>& placed() const { return placed_; }
    const std::shared_ptr<draw::has_children_t>& root() const { return root_; }

private:
    void drop_expired();
    void rebuild();

    system_t* system_;
    std::vector<std::pair<caption_set_t, std::weak_ptr<void>>> stack_;
    caption_set_t shown_;
    std::vector<placed_t> placed_;
    std::shared_ptr<draw::has_children_t> root_;
    std::vector<std::shared_ptr<draw::node_t>> widgets_;
};

// The system's captions, made on first use; null without a system or outside the camp (in the
// dungeon).
std::shared_ptr<captions_t> camp_captions(system_t* system);
// Installs the caption sink of the camp's game-state interface: the running camp's captions.
void install_camp_caption_sink();

} // namespace halvex::camp
