#include "camp/entry/entry.h"

#include "app/core_process.h"
#include "battle/camp_io/battle_io.h"
#include "battle/camp_io/camp_io.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/shortcut_facility.h"
#include "battle/system/system.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/sound.h"
#include "camp/party/valet_popups.h"
#include "camp/skills/shortcuts_menu.h"
#include "camp/system/system.h"
#include "camp/tools/tool_menus.h"

namespace halvex::camp {

namespace {

// The shop kinds `_DAT_Camp` opens: a plain shop and the second exchange shop.
constexpr std::int32_t plain_shop = 0, special_shop = 2;
// A camp facility made for a script reports "Result"; one made for the dungeon does not.
constexpr std::int32_t script_camp = 0, dungeon_camp = 1;

} // namespace

std::shared_ptr<system_t> make_camp_system(const std::shared_ptr<facilitator_t>& facility,
                                           const std::shared_ptr<io_t>& io)
{
    auto system = system_t::create({facility, io});
    current_system() = system;
    return system;
}

std::shared_ptr<core::core_t> camp_factory_t::operator()() const
{
    return make_camp_system(facility_, io_);
}

int start_camp(const std::shared_ptr<io_t>& io, const std::shared_ptr<facilitator_t>& facility)
{
    start_hold().release();
    const int started = start_immediate_process(camp_factory_t(facility, io));
    if (started == 1) start_hold().take();
    return started;
}

bool camp_io_create(const std::shared_ptr<facilitator_t>& facility)
{
    // Inside a running dungeon the menus work on the live floor; the stored state otherwise.
    std::shared_ptr<io_t> io = battle::make_battle_io();
    if (!io) io = camp::camp_io_create();
    return start_camp(io, facility) != 0;
}

std::shared_ptr<system_t> shortcut_facility_create(const std::shared_ptr<io_t>& io, camp_request_t request)
{
    std::shared_ptr<facilitator_t> facility;
    if (request.kind == camp_request_camp)
        facility = camp_create(dungeon_camp);
    else if (request.kind == camp_request_shortcut && shortcut_list())
        facility = std::make_shared<shortcut_t>(request.value);
    if (!facility) {
        play_sound("se003");
        return nullptr;
    }
    start_camp(io, facility);
    process::immediate::process_t<system_t> running;
    return running.system();
}

std::shared_ptr<facilitator_t> make_script_facility(data::camp_facility kind, const std::vector<std::int32_t>& goods)
{
    using data::camp_facility;
    switch (kind) {
    case camp_facility::camp: return camp_create(script_camp);
    case camp_facility::shop: return shop_create(plain_shop, goods);
    case camp_facility::refinery: return std::make_shared<refinery_t>();
    case camp_facility::storage: return std::make_shared<storage_t>();
    case camp_facility::delivery: return std::make_shared<delivery_t>();
    case camp_facility::shop_special: return shop_create(special_shop, goods);
    case camp_facility::barn: return std::make_shared<barn_t>();
    }
    return nullptr;
}

bool script_camp_starter_t::start(data::camp_facility kind, const std::vector<std::int32_t>& goods)
{
    const auto facility = make_script_facility(kind, goods);
    return facility && camp_io_create(facility);
}

namespace {

// The battle's menu and shortcut keys open the camp's facility over the dungeon's view.
class facility_requests_t final : public battle::camp_requests_t {
public:
    std::shared_ptr<void> request(battle::system_t* battle, std::int32_t mode, std::int32_t value) override
    {
        return shortcut_facility_create(battle ? battle::make_battle_io(*battle) : nullptr, {mode, value});
    }
};

} // namespace

void register_camp()
{
    static script_camp_starter_t starter;
    data::set_camp_starter(&starter);
    static facility_requests_t requests;
    battle::set_camp_requests(&requests);
    set_valet_popup_maker(&valet_popups());
    static shortcut_list_opener_t shortcuts;
    set_shortcut_list(&shortcuts);
    class dungeon_follow_up_t final : public item_command_follow_up_t {
    public:
        void after_item_command() override
        {
            if (const auto battle = battle::current_battle()) battle::after_item_command_update(*battle);
        }
    };
    static dungeon_follow_up_t follow_up;
    set_item_command_follow_up(&follow_up);
}

} // namespace halvex::camp
