#pragma once
// The pop-ups the party menus show beside the growth summary: the valet's description with its
// figure in the facility's balloon, and its youkon table.
#include "camp/party/party_callbacks.h"

namespace halvex::camp {

// Kind 2 the valet's description (none without a balloon viewer), kind 4 its youkon levels;
// none for any other kind.
valet_popup_maker_t& valet_popups();

} // namespace halvex::camp
