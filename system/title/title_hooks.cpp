#include "system/title/title_hooks.h"

#include "script/functions/title_screen.h"
#include "system/title/title_items.h"
#include "system/title/title_state.h"

namespace halvex::system {
namespace {

class title_t final : public script::title_services_t {
public:
    void init() override { title_init(); }
    void exec() override { title_exec(); }
    void exit() override { title_exit(); }
    void reset_indices() override { title_reset_indices(); }
    void activate() override { title_activate(); }
    void begin_add_items() override { title_begin_add_items(); }
    bool add_item(const std::string& layout, const std::string& motion) override
    {
        return title_add_item(layout, motion);
    }
    void commit_items() override { title_commit_items(); }
    void capture() override { title_capture(); }
    void drop_tooltip() override { title_drop_tooltip(); }
    void hold_left() override
    {
        if (STitleState* state = title_state()) state->left_held = 1;
    }
    void hold_right() override
    {
        if (STitleState* state = title_state()) state->right_held = 1;
    }
};

} // namespace

void install_title(bool on)
{
    static title_t title;
    script::set_title_services(on ? &title : nullptr);
}

} // namespace halvex::system
