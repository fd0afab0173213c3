#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/draw_functions.h"
#include "script/functions/message_functions.h"
#include "script/functions/online_functions.h"
#include "script/functions/scene_functions.h"
#include "script/functions/stage_functions.h"
#include "script/functions/system_functions.h"
#include "script/functions/system_menus.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/user_icon_functions.h"
#include "script/functions/variable_functions.h"
#include "script/process/checkpoint.h"
#include "script/select/select_menu.h"

namespace halvex::script {

void install_script_functions()
{
    install_variable_functions();
    install_draw_functions();
    install_message_functions();
    install_online_functions();
    install_title_page_functions();
    install_title_data_functions();
    install_user_icon_functions();
    install_scene_functions();
    install_system_functions();
    install_system_menu_functions();
    install_stage_functions();
    install_checkpoint_functions();
    install_select_functions();
    add_binding_family(register_script_functions);
}

} // namespace halvex::script
