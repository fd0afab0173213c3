#pragma once
// The headless camp over the sample unit, master and configuration tables in a program folder of
// the test's own, English texts for the party's questions and the build-up notice, valets the
// test registers, and a recorder in place of the rising light and the valets' pop-ups.
#include "../system/camp_fixture.h"
#include "../system/sample_pictures.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/reset.h"
#include "battle/text/bt_text.h"
#include "camp/party/buildup.h"
#include "camp/party/party_callbacks.h"
#include "effect/catalogue/upper.h"
#include "effect/core/effect.h"
#include "hvlib/hvdl/writer.h"
#include "interface/hud/message_box.h"
#include "menu/layer/grid_menu.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace party_test {

using namespace camp_test;

// The build-up valet of the samples: master entries 0x22000010 from level 1, 0x22000011 from
// level 5 and 0x22000012 from rank 2.
inline constexpr std::int32_t buildup_valet = 0x20000180;
inline constexpr std::int32_t plain_attack = 0x22000010, double_cut = 0x22000011, healing_wind = 0x22000012;
// The spoofer family of the samples, which shares its youkon values.
inline constexpr std::int32_t spoofer = 536871181, spoofer_sibling = 536871182;

// The group-1 id of the text of youkon value `value` of category `category`.
constexpr std::int32_t value_text_id(std::int32_t category, std::int32_t value)
{
    return buildup_text::value_text_base + category * 256 + value;
}

class party_fixture : public camp_fixture {
protected:
    void SetUp() override
    {
        dir_ = camp_test::make_sample_table_folder("camp_party");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        data::reset_game_globals();
        bt_config_unload();
        camp_fixture::SetUp();
        set_texts();
        battle::set_bt_text_source(&texts);
        ResetEffects();
        set_valet_popup_maker(&popup_recorder);
        saved_auto_move = app::shell_settings().CursorAutoMove;
    }
    void TearDown() override
    {
        // A configuration a case wrote must not leave its level cap to the next case.
        data::forget_valet_level_cap();
        app::shell_settings().CursorAutoMove = saved_auto_move;
        ResetEffects();
        set_valet_popup_maker(nullptr);
        camp_fixture::TearDown();
        battle::set_bt_text_source(nullptr);
        data::reset_game_globals();
        bt_config_unload();
        paths::set_program_folder(L"");
    }

    void set_texts()
    {
        const std::pair<int, const char*> menu_texts[] = {
            {223, "Give %s the youkon?"}, {224, "Reset %s?"},         {225, "%s has less youkon."},
            {226, "%s gets youkon."},     {250, "%s drops a level."}, {251, "%s has fewer points."},
            {252, "Now at level %d."},    {253, "Loses %s."},         {254, "Forgets %s."},
        };
        for (const auto& [id, text] : menu_texts)
            texts.set(0, id, {text});
        texts.set(1, buildup_valet, {"Haku"});
        texts.set(1, spoofer, {"Kage"});
        texts.set(1, plain_attack, {"Tackle"});
        texts.set(1, double_cut, {"Double cut"});
        texts.set(1, healing_wind, {"Healing wind"});
        // Value 4 of category 2 has no text.
        texts.set(1, value_text_id(1, 1), {"Might 1", "HP+2"});
        texts.set(1, value_text_id(1, 2), {"Might 2", "HP+2 more"});
        texts.set(1, value_text_id(2, 5), {"Skill 5", "Attack+1"});
        texts.set(1, value_text_id(3, 1), {"Guard 1", "Defence+1"});
    }

    // Registers the valet with a level record, its youkon values and its stored rank points.
    static void set_valet(std::int32_t id, std::int32_t level, std::array<std::int32_t, 4> youkon,
                          std::int32_t points = 0)
    {
        data::valet_record_t record;
        record.unit_id = id;
        record.level.level = record.level.best_level = level;
        std::copy(youkon.begin(), youkon.end(), record.youkon);
        data::game_records().dvalet.edit()[id] = record;
        if (points)
            data::game_records().ryriki.edit()[id] = points;
        else
            data::game_records().ryriki.edit().erase(id);
    }

    // A configuration of 256 entries: `values` at their ids (unsigned above INT32_MAX), the
    // checker markers, else 0.
    void write_config(const std::map<int, std::int64_t>& values)
    {
        auto root = hvdl_writer_t::open_root_array();
        for (int id = 0; id < 256; ++id) {
            if (const auto it = values.find(id); it != values.end() && it->second > INT32_MAX)
                root.put_uint(std::uint32_t(it->second));
            else if (it != values.end())
                root.put_int(std::int32_t(it->second));
            else if (id >= 240)
                root.put_uint(battle::bt_config_marker);
            else
                root.put_int(0);
        }
        const std::vector<std::uint8_t> bytes = root.finish();
        testing_env::write_file_bytes(dir_ + "/data/btConfig.dat", std::string(bytes.begin(), bytes.end()));
        bt_config_unload();
        // The valet level cap is kept once read: it follows the new configuration.
        data::forget_valet_level_cap();
    }
    void remove_config()
    {
        std::filesystem::remove(dir_ + "/data/btConfig.dat");
        bt_config_unload();
    }

    // The rows of a notice, without their markup.
    static std::vector<std::string> notice_rows(const Interface::notice_msgbox_t& notice)
    {
        std::vector<std::string> rows;
        if (!notice.menu) return rows;
        for (int i = 0; i < notice.menu->item_count(); ++i) {
            const auto* item = notice.menu->grid()->GetItemAt(0, i);
            rows.push_back(item ? item->text.substr(2, item->text.size() - 4) : "(none)");
        }
        return rows;
    }

    struct popup_seen_t {
        std::int32_t valet = 0, kind = 0;
        bool operator==(const popup_seen_t&) const = default;
    };

    std::string dir_;
    battle::bt_text_table_t texts;
    // The rising lights the party menus made: the upper-cut columns in the effect table.
    std::vector<const efEffect::CUpper*> lights() const
    {
        std::vector<const efEffect::CUpper*> made;
        for (const CEffect* effect : GetEffectTable().entries)
            if (const auto* column = dynamic_cast<const efEffect::CUpper*>(effect)) made.push_back(column);
        return made;
    }
    std::vector<popup_seen_t> popups;
    std::vector<std::weak_ptr<int>> popup_alive;
    DWORD saved_auto_move = 1;

    // The pop-ups made, kept for the test to read.
    struct popup_recorder_t final : valet_popup_maker_t {
        explicit popup_recorder_t(party_fixture& f) : fixture(f) {}
        std::shared_ptr<void> make(system_t&, std::int32_t valet, std::int32_t kind) override
        {
            auto popup = std::make_shared<int>(kind);
            fixture.popups.push_back({valet, kind});
            fixture.popup_alive.push_back(popup);
            return popup;
        }
        party_fixture& fixture;
    } popup_recorder{*this};
};

} // namespace party_test
