// The pop-ups' slot: 687 and 688 pass the word's kind, 689..695 the digit row and whether the
// number is large, with the number itself in the request.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/popup.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace popup_adapters {

using catalogue::call_t;

CEffect* popup(const call_t& c)
{
    const int kind = int(CallValue(c, 0, 0));
    if (kind == CPopup::kind_miss || kind == CPopup::kind_level_up) return new CPopup(c.position, kind);
    return new CPopup(c.position, c.request.number, kind, CallValue(c, 1, 0) != 0);
}

} // namespace popup_adapters
} // namespace

void InstallPopups()
{
    catalogue::slot(catalogue::slot_t::CPopup) = popup_adapters::popup;
}

} // namespace efEffect
