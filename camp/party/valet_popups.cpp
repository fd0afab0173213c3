#include "camp/party/valet_popups.h"

#include "camp/describe/valet_description.h"
#include "camp/system/system.h"
#include "camp/viewer/level_popups.h"

namespace halvex::camp {

namespace {

constexpr std::int32_t description_popup = 2, youkon_levels_popup = 4;
constexpr std::int32_t all_youkon_kinds = 4, youkon_block = 2;

class valet_popups_t final : public valet_popup_maker_t {
public:
    std::shared_ptr<void> make(system_t& system, std::int32_t valet, std::int32_t kind) override
    {
        if (kind == description_popup)
            return system.balloon_viewer ? valet_figure_view(*system.balloon_viewer, valet, youkon_block) : nullptr;
        if (kind == youkon_levels_popup) return youkon_popup(valet, all_youkon_kinds, nullptr, 0);
        return nullptr;
    }
};

} // namespace

valet_popup_maker_t& valet_popups()
{
    static valet_popups_t popups;
    return popups;
}

} // namespace halvex::camp
