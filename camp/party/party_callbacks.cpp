#include "camp/party/party_callbacks.h"

#include "app/settings.h"
#include "base/log.h"
#include "base/seams.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/youkon.h"
#include "battle/info/tables.h"
#include "camp/node/menu_node.h"
#include "camp/party/buildup.h"
#include "camp/system/system.h"
#include "core/graphic/matrix.h"
#include "effect/catalogue/upper.h"
#include "graphics/device/application.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace halvex::camp {

namespace {

constexpr std::int32_t status_popup_kind = 2, youkon_popup_kind = 4;
constexpr int youkon_pool_limit_id = 179;
constexpr std::int64_t default_youkon_pool_limit = 999;
constexpr int light_size_id = 72;
constexpr double default_light_size = 5.0, light_size_share = 0.4;

class no_valet_popup_t final : public valet_popup_maker_t {
public:
    std::shared_ptr<void> make(system_t&, std::int32_t, std::int32_t) override { return nullptr; }
} no_valet_popup;
seams::slot_t<valet_popup_maker_t> installed_popup_maker(no_valet_popup);

std::int32_t to_int32(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// btConfig 179 as a 64-bit integer; a limit below 0 is 0.
std::int64_t youkon_pool_limit()
{
    const data_value_t* entry = bt_config_find(youkon_pool_limit_id);
    if (!entry) return default_youkon_pool_limit;
    const data_value_t value = entry->as_int64();
    return value.tag() == data_value_t::tag_int64 ? std::max<std::int64_t>(value.int64_value(), 0) : 0;
}

float light_size()
{
    return float(bt_config_get_real(light_size_id, default_light_size) * light_size_share);
}

void add_popup(buildup_plan_t& snapshot, system_t& system, std::int32_t valet, std::int32_t kind)
{
    if (auto popup = installed_popup_maker->make(system, valet, kind)) snapshot.kept.push_back(std::move(popup));
}

} // namespace

void set_valet_popup_maker(valet_popup_maker_t* maker)
{
    installed_popup_maker.install("set_valet_popup_maker", maker);
}

party_answer_t::party_answer_t(const std::shared_ptr<menu_node_t>& menu, std::int32_t valet,
                               std::function<void()> commit, bool one_shot)
    : menu_(menu), system_(menu ? menu->system : nullptr), valet_(valet), commit_(std::move(commit)),
      one_shot_(one_shot)
{
}

void party_answer_t::operator()(bool yes) const
{
    const auto menu = menu_.lock();
    if (!yes) {
        if (!menu) return;
        if (!one_shot_)
            menu->refresh_layout();
        else if (app::shell_settings().CursorAutoMove && menu->widget && menu->widget->grid())
            menu->widget->grid()->RequestMouseMove();
        return;
    }
    buildup_plan_t snapshot = valet_growth_snapshot(valet_);
    commit_();
    if (system_) {
        // The valet's figure in the balloon (when a balloon viewer exists).
        if (system_->balloon_viewer) add_popup(snapshot, *system_, valet_, status_popup_kind);
        add_popup(snapshot, *system_, valet_, youkon_popup_kind);
    }
    std::function<void()> then;
    if (!one_shot_ && menu) then = refresh_callback(menu);
    report_valet_changes(system_, std::move(snapshot), std::move(then), growth_summary_shift);
    if (one_shot_ && menu) menu->kill();
}

void distribute_commit_t::operator()() const
{
    if (!menu_) {
        log_printf("camp: a youkon distribution without its menu; nothing changed\n");
        return;
    }
    distribution_owner_t& menu = *menu_;
    menu.play_distribution_effect();
    std::int64_t sum = 0;
    for (std::size_t i = 1; i <= 3; ++i)
        sum += menu.pending[i];
    for (std::int32_t i = 1; i <= 3; ++i)
        if (const std::int32_t amount = menu.pending[std::size_t(i)]) data::add_valet_youkon(menu.valet, i, amount);
    if (const info::unitinf_t* info = menu.valet ? info_table_find(menu.valet) : nullptr)
        data::share_youkon_values(*info);
    if (sum != 0) {
        const std::int64_t pool = data::signed_variable_at(data::signed_index::youkon_pool);
        data::set_signed_variable(data::signed_index::youkon_pool,
                                  to_int32(std::clamp<std::int64_t>(pool - sum, 0, youkon_pool_limit())));
    }
    // The money captured when the question was asked, not what the purse holds now.
    const std::int64_t left = std::int64_t(money_) - price_;
    data::set_signed_variable(data::signed_index::money, to_int32(std::max<std::int64_t>(left, 0)));
    menu.pending = {};
}

void viewport_callback_t::operator()() const
{
    D3DVIEWPORT9 viewport = graphic::screen_viewport();
    const graphic::matrix_t fallback = *global_camera_matrix();
    D3DXMATRIXA16 projection(fallback), view(fallback), world(fallback);
    if (const D3DApplication* app = d3d_application(); app && app->device) {
        IDirect3DDevice9* device = app->device;
        D3DVIEWPORT9 read{};
        if (SUCCEEDED(device->GetViewport(&read))) viewport = read;
        const std::pair<D3DTRANSFORMSTATETYPE, D3DXMATRIXA16*> transforms[] = {
            {D3DTS_PROJECTION, &projection}, {D3DTS_VIEW, &view}, {D3DTS_WORLD, &world}};
        for (const auto& [state, out] : transforms) {
            D3DMATRIX m;
            if (SUCCEEDED(device->GetTransform(state, &m))) *out = D3DXMATRIXA16(m);
        }
    }
    effect_(viewport, projection, view, world);
}

void spawn_distribution_lights(D3DVIEWPORT9& viewport, D3DXMATRIXA16& projection, D3DXMATRIXA16& view,
                               D3DXMATRIXA16& world)
{
    const float size = light_size();
    const D3DXVECTOR3 origin{0, 0, 0};
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &origin, &viewport, &projection, &view, &world);
    const float scale = float(display_scale);
    const D3DXVECTOR3 screen{distribution_light_x * scale + float(app::visible_screen_rect.left),
                             distribution_light_y * scale + float(app::visible_screen_rect.top), projected.z};
    D3DXVECTOR3 position;
    D3DXVec3Unproject(&position, &screen, &viewport, &projection, &view, &world);
    // The upper-cut column of the effect catalogue, at its own height, with its sounds, on
    // child layer 5; the effect table owns it.
    for (const std::uint32_t colour : distribution_light_colours)
        new efEffect::CUpper(position, size, colour, 1.0f, true, 5);
}

void skill_focus_t::operator()()
{
    held_.reset();
    if (const auto menu = menu_.lock()) menu->refresh_focus();
}

std::function<void()> refresh_callback(std::weak_ptr<menu_node_t> menu)
{
    return [menu = std::move(menu)] {
        if (const auto held = menu.lock()) held->refresh_layout();
    };
}

} // namespace halvex::camp
