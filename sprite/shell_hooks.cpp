#include "sprite/shell_hooks.h"

#include "app/hooks.h"
#include "sprite/sprite/sprite.h"

namespace halvex::sprite {

void register_with_shell()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    app::add_frame_hook(app::frame_slot::sprites_update, [](const app::frame_args_t& args) {
        ISprite::UpdateAll(args.elapsed);
        return true;
    });
    app::add_frame_hook(app::frame_slot::sprites_draw, [](const app::frame_args_t&) {
        ISprite::DrawAll();
        return true;
    });
}

} // namespace halvex::sprite
