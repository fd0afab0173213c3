#pragma once
// The user icon sheet functions: the sheet the text renderer draws "{xx}" icons from.

namespace halvex::script {

void install_user_icon_functions();

} // namespace halvex::script
