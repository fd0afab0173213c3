#include "camp/keycfg/pad_key_text.h"

#include "base/text.h"
#include "interface/hud/key_text.h"

namespace halvex::camp {

std::string pad_key_text(std::string_view text)
{
    return to_multibyte(Interface::rewrite_pad_names(to_wide(text)));
}

} // namespace halvex::camp
