#pragma once
// The title screen as the title script reaches it: the title's interface, which the system
// module installs (its process, items, cursor and drawing need the effect layer and the slot
// list), and the variant menu of a catalogue entry, which lives here beside the catalogue.
#include <cstdint>
#include <string>

class CMenu;

namespace halvex::script {

// The title process and its state. Without an installed title every operation does nothing
// and the answers are false.
class title_services_t {
public:
    // InitTitle: the running title let go of, a new empty state made.
    virtual void init() = 0;
    // _ExecTitle: a title process on top unless one exists.
    virtual void exec() = 0;
    // ExitTitle: the title ends at its next update.
    virtual void exit() = 0;
    // InitMouse: hover, pressed, clicked, selected and last called forgotten.
    virtual void reset_indices() = 0;
    // ActiveMouse: the title runs and shows again, its input locked until every button is up.
    virtual void activate() = 0;
    virtual void begin_add_items() = 0;
    // _AddTitleItem: items from a layout file, animated by a motion file (empty: none).
    virtual bool add_item(const std::string& layout, const std::string& motion) = 0;
    virtual void commit_items() = 0;
    // CaptureTitle: the items drawn, then the screen captured into the layer "title".
    virtual void capture() = 0;
    // The tooltip balloon deleted.
    virtual void drop_tooltip() = 0;
    // The variant menu's choice or cancel: the release of the button that made it must not
    // act on the title's items.
    virtual void hold_left() = 0;
    virtual void hold_right() = 0;

protected:
    ~title_services_t() = default;
};
// No title: every operation does nothing and adding items fails. Tests derive from it.
class title_stand_in_t : public title_services_t {
public:
    void init() override {}
    void exec() override {}
    void exit() override {}
    void reset_indices() override {}
    void activate() override {}
    void begin_add_items() override {}
    bool add_item(const std::string&, const std::string&) override { return false; }
    void commit_items() override {}
    void capture() override {}
    void drop_tooltip() override {}
    void hold_left() override {}
    void hold_right() override {}
};
// The caller keeps it alive; null removes it (no title).
void set_title_services(title_services_t* services);
title_services_t& title_services();

// The variant menu: the open classic menu, its entry count and the variant chosen (-1 none;
// 0 for an entry without variants, which needs no menu).
struct STitleMeMenu {
    CMenu* menu = nullptr;
    std::uint32_t count = 0;
    std::int32_t chosen = -1;
};
STitleMeMenu& title_me_menu_state();
// _MeMenu: the entry becomes the current variant entry; an entry of 2 to 8 variants gets a
// menu with a line per variant under the caption of the same number (empty: none), a seen
// one selectable in white, an unseen one disabled in grey.
void title_me_menu_open(std::int32_t entry, const char* const captions[8]);
// The pop-up in the title's frame pictures, null when it cannot open.
CMenu* title_me_menu_frames();
int title_me_menu_callback(CMenu* menu, int message, std::intptr_t argument, std::intptr_t user);
// Closes the variant menu, if it is still open, and forgets the choice.
void title_me_menu_reset();
// Whether the variant menu is still in the classic-menu list.
bool title_me_menu_open_now();
// _MeCall: the chosen variant's script entered at the label, and back.
void title_me_call(std::int32_t variant, const char* label);

} // namespace halvex::script
