#pragma once
// A command's binding menu (assign or change each slot, clear it) and the prompt that waits
// for the next key or pad button and binds it. A completed binding is written to the key
// binding file at once; a clear from the binding menu is written with the next change.
#include "camp/config/key_config_menu.h"
#include "camp/keycfg/key_members.h"
#include "core/inputter/node.h"

#include <cstdint>
#include <memory>

namespace halvex::camp {

class kc_target_sub_menu_t : public menu_node_t {
public:
    kc_target_sub_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path, int device,
                         std::int32_t input, float anchor_ratio);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;

    // The balloon's description of one slot (null without a balloon viewer): the row's title,
    // and its help naming the command and what the slot holds now.
    static std::shared_ptr<draw::node_t> describe_slot(system_t* system, const key_slot_flags_t& slots,
                                                       std::int32_t text_id, int device, std::int32_t input,
                                                       std::uint32_t slot);

    int device() const { return device_; }
    const key_slot_flags_t& slots() const { return slots_; }

private:
    int device_;
    std::int32_t input_;
    position_t position_;
    // As the slots were when the menu opened.
    key_slot_flags_t slots_;
    bool single_;
};

class kc_reception_node_t : public key_config_base_t, public inputter::node_t {
public:
    // Before the menu widgets: Escape and the bound key reach the prompt first.
    static constexpr std::int32_t input_order = std::int32_t(0x80000004u);
    // The prompt's cancel row, and the framework's clear of the slot.
    static constexpr std::int64_t cancel_row = 58, clear_value = 86;

    kc_reception_node_t(const std::shared_ptr<camp::node_t>& self, system_t* system, const path_t& parent_path,
                        std::int32_t text_id, int device, std::int32_t input, std::uint32_t slot);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item*, description_list_t&) override {}
    void on_widget_made(const widget_ptr& widget) override;
    // Each sub-step's input: the lowest newly pressed key (or button) is taken.
    void input(inputter::state_t& state) override { receive(state); }
    void receive(inputter::state_t& state);
    void build_prompt(widget::menu::menu_t& widget, layout_pair_t& layout);

    int device() const { return device_; }
    std::int32_t input_id() const { return input_; }
    std::uint32_t slot() const { return slot_; }

private:
    void receive_key(inputter::state_t& state);
    void receive_button(inputter::state_t& state);
    void finish(inputter::state_t& state);

    std::int32_t text_id_;
    int device_;
    std::int32_t input_;
    std::uint32_t slot_;
    std::shared_ptr<draw::node_t> description_;
    // The press that opened the prompt is in the poll it was made under: only later polls count.
    unsigned made_at_poll_;
};

} // namespace halvex::camp
