#include "system/settings/voice_page.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/path.h"
#include "base/registry.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/render.h"
#include "platform/win32/sync.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sound/volume.h"
#include "system/settings/message_page.h"
#include "system/settings/settings_dialog.h"
#include "system/settings/sound_page.h"

#include <cstdio>
#include <string>

namespace halvex::system {

const voice_row_t voice_rows[voice_row_count] = {
    {1191, false, false, "MENS", "*"},
    {1056, false, true, "VARNE", nullptr},
    {1065, false, true, "KELMOR", nullptr},
    {1192, false, true, "LADIES", "*"},
};

namespace {

constexpr int male_box = 1307, female_box = 1308, voice_skip_box = 1309, voice_reset_button = 1310;
constexpr int popup_bar = 1244, popup_edit = 1245;

// 男性陣全ての音声をON/OFFします。
const char male_help[] = "\x92\x6a\x90\xab\x90\x77\x91\x53\x82\xc4\x82\xcc\x89\xb9\x90\xba\x82\xf0\x4f\x4e\x2f\x4f\x46"
                         "\x46\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// 女性陣全ての音声をON/OFFします。
const char female_help[] =
    "\x8f\x97\x90\xab\x90\x77\x91\x53\x82\xc4\x82\xcc\x89\xb9\x90\xba\x82\xf0\x4f\x4e\x2f\x4f\x46"
    "\x46\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// シナリオパートで次のメッセージへ進めるときに、再生中の音声を止め、次の音声を聞き取りやすくします。
const char voice_skip_help[] =
    "\x83\x56\x83\x69\x83\x8a\x83\x49\x83\x70\x81\x5b\x83\x67\x82\xc5\x8e\x9f\x82\xcc\x83\x81\x83"
    "\x62\x83\x5a\x81\x5b\x83\x57\x82\xd6\x90\x69\x82\xdf\x82\xe9\x82\xc6\x82\xab\x82\xc9\x81\x41"
    "\x0d\x0a\x8d\xc4\x90\xb6\x92\x86\x82\xcc\x89\xb9\x90\xba\x82\xf0\x8e\x7e\x82\xdf\x81\x41\x8e"
    "\x9f\x82\xcc\x89\xb9\x90\xba\x82\xf0\x95\xb7\x82\xab\x8e\xe6\x82\xe8\x82\xe2\x82\xb7\x82\xad"
    "\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// "%s" + の音声をON/OFFします。 / の音量を調整します。 / 音声の音量を調整します。 / ？？？
const char row_on_help[] = "\x82\xcc\x89\xb9\x90\xba\x82\xf0\x4f\x4e\x2f\x4f\x46\x46\x82\xb5\x82\xdc\x82\xb7\x81\x42";
const char row_volume_help[] = "\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42";
const char plain_volume_help[] =
    "\x89\xb9\x90\xba\x82\xcc\x89\xb9\x97\xca\x82\xf0\x92\xb2\x90\xae\x82\xb5\x82\xdc\x82\xb7\x81"
    "\x42";
const char unknown_row[] = "\x81\x48\x81\x48\x81\x48";

const help_text_t voice_help_texts[] = {
    {male_box, male_help},
    {female_box, female_help},
    {voice_skip_box, voice_skip_help},
    {voice_reset_button, ""},
};

struct stored_word_t {
    bool stored;
    std::uint32_t word;
};
stored_word_t stored_word(int row)
{
    std::uint32_t word = 100;
    DWORD size = 0;
    const bool stored = registry_read_default("voice", voice_rows[row].value_name, &word, sizeof word, &size) != 0;
    return {stored, word};
}

// The row's speaker in memory; a row the voice player has not met yet counts as 100.
sound::voice_speaker_t* speaker(int row)
{
    auto& speakers = sound::voice_speakers();
    if (std::size_t(row) >= speakers.size()) return nullptr;
    sound::voice_speaker_t& s = speakers[std::size_t(row)];
    if (s.percent < 0) s.percent = 100;
    return &s;
}

std::uint32_t memory_word(int row)
{
    const sound::voice_speaker_t* s = speaker(row);
    return s ? s->word() : 100u;
}

void write_word(int row)
{
    registry_write_dword(memory_word(row), "voice", voice_rows[row].value_name);
}

bool stored_switch(const char* name)
{
    return registry_read_default<DWORD>("voice", name, 1) != 0;
}

// The row's word in memory with its group's switch.
void set_group_bit(int row, bool group_on)
{
    if (sound::voice_speaker_t* s = speaker(row)) s->gender_off = !group_on;
}

void set_row_on(int row, bool on)
{
    if (sound::voice_speaker_t* s = speaker(row)) s->muted = !on;
}

int row_of_control(int id)
{
    for (int i = 0; i < voice_row_count; ++i)
        if (voice_rows[i].check_box == id || voice_button_base + i == id) return i;
    return -1;
}

void reset_voice_page(dialog::dialog_t& page)
{
    app::shell_settings().VoiceSkip = 0;
    page.set_check(voice_skip_box, false);
    registry_delete_value(HKEY_CURRENT_USER, "main", "VoiceSkip");
    registry_delete_value(HKEY_CURRENT_USER, "voice", "male");
    registry_delete_value(HKEY_CURRENT_USER, "voice", "female");
    page.set_check(male_box, true);
    page.set_check(female_box, true);
    sound::voice_gender_switches() = {};
    for (int row = 0; row < voice_row_count; ++row) {
        SetSpeakerSetting(row, 100, true);
        if (stored_word(row).stored) write_word(row);
        refresh_voice_row(page, row, true, true);
    }
}

// The popup's state: its test voice lives from a thumb's press to its release.
DSSound*& popup_test()
{
    static DSSound* test = nullptr;
    return test;
}

void release_popup_test()
{
    DSSound*& test = popup_test();
    if (!test) return;
    critical_section_lock lock(sound_lock);
    test->Stop();
    test->Release();
    test = nullptr;
}

const char* popup_sample(int row)
{
    const auto& names = sound::voice_sample_names();
    if (const auto it = names.find(row); it != names.end() && !it->second.empty()) return it->second.c_str();
    const char* pattern = voice_rows[row].pattern;
    if (pattern) return std::string(pattern) == "*" ? nullptr : pattern;
    return second_heroine_sample;
}

void start_popup_test(int row)
{
    const char* sample = popup_sample(row);
    if (!sample || !direct_sound) return;
    const auto& s = sound::sound_settings();
    const char* path = ResourcePath(resource_path_table, resource_kind::voice, sample);
    DSSound* sound = nullptr;
    if (path && SUCCEEDED(DirectSound::CreateWaveBuffer(path, &sound, 128, 0, s.voice_power ? s.voice_boost : 1.0f)) &&
        sound) {
        popup_test() = sound;
        if (sound->buffer) sound->buffer->Play(0, 0, DSBPLAY_LOOPING);
    }
}

} // namespace

void refresh_voice_row(dialog::dialog_t& page, int row, bool male_on, bool female_on)
{
    const voice_row_t& r = voice_rows[row];
    const stored_word_t w = stored_word(row);
    char text[32];
    std::snprintf(text, sizeof text, "%d %%", int(std::int16_t(w.word & 0xFFFF)));
    page.set_text(voice_button_base + row, text);
    if (w.stored || !r.reveal) {
        const bool on = r.female ? female_on : male_on;
        const bool row_on = (w.word & sound::speaker_off_bit) == 0;
        page.enable(r.check_box, on);
        page.enable(voice_button_base + row, on && row_on);
        page.set_check(r.check_box, row_on);
    } else {
        page.set_text(r.check_box, unknown_row);
        page.enable(r.check_box, false);
        page.enable(voice_button_base + row, false);
        page.set_check(r.check_box, true);
    }
}

DSSound* voice_popup_test_sound()
{
    return popup_test();
}

long voice_volume_popup_proc(dialog::dialog_t& popup, const dialog::message_t& message, voice_popup_record_t& record)
{
    switch (message.message) {
    case dialog::msg::init_dialog: {
        if (dialog::control_t* bar = popup.item(popup_bar)) bar->tick_frequency = 10;
        popup.set_range(popup_bar, 0, 100);
        popup.set_pos(popup_bar, record.volume);
        if (dialog::control_t* edit = popup.item(popup_edit)) edit->text_limit = 3;
        popup.set_int(popup_edit, record.volume);
        const std::string caption = record.page ? record.page->text(voice_rows[record.row].check_box) : "";
        const std::string help = caption.empty() ? plain_volume_help : caption + row_volume_help;
        subclass_dialog_item(popup, popup_bar, help.c_str());
        subclass_dialog_item(popup, popup_edit, help.c_str());
        return 1;
    }
    case dialog::msg::command:
        if (message.id == popup_edit && message.code == dialog::code::en_update) {
            unsigned n = 0;
            popup.get_uint(popup_edit, n);
            sync_slider_and_edit(popup, popup_bar, popup_edit, record.volume, int(std::min(n, 1000u)), 100);
        } else if (message.id == dialog::id_ok) {
            release_popup_test();
            popup.end(1);
        } else if (message.id == dialog::id_cancel) {
            release_popup_test();
            popup.end(0);
        }
        return 0;
    case dialog::msg::close:
        release_popup_test();
        popup.end(0);
        return 0;
    case dialog::msg::hscroll: {
        const int position = popup.pos(popup_bar);
        sync_slider_and_edit(popup, popup_bar, popup_edit, record.volume, position, 100);
        if (message.code == dialog::code::tb_thumbposition) {
            release_popup_test();
            return 0;
        }
        if (message.code == dialog::code::tb_thumbtrack && !popup_test()) start_popup_test(record.row);
        if (DSSound* test = popup_test()) {
            int volume = sound::sound_settings().voice_volume - 10000;
            if (position < 100) volume = apply_volume_centibel(volume, position / 100.0);
            critical_section_lock lock(sound_lock);
            test->SetVolume(volume);
        }
        return 0;
    }
    case dialog::msg::destroy: release_popup_test(); return 0;
    default: return 0;
    }
}

int run_voice_volume_popup(voice_popup_record_t& record)
{
    dialog::template_t layout;
    if (!dialog::load_layout("dialog\\132.json", layout)) return 0;
    if (record.page) layout.caption = record.page->text(voice_rows[record.row].check_box);
    dialog::dialog_t popup(std::move(layout), [&record](dialog::dialog_t& d, const dialog::message_t& m) {
        return voice_volume_popup_proc(d, m, record);
    });
    // Centred on the mouse, a small caption's height above it.
    POINT cursor{app::screen_size.cx / 2, app::screen_size.cy / 2};
    GetCursorPos(&cursor);
    const POINT origin{cursor.x - popup.rect().w / 2, cursor.y - popup.rect().h / 2 - 18};
    dialog::renderer_t renderer;
    return run_settings_modal(popup, 0, origin, renderer);
}

long voice_page_proc(dialog::dialog_t& page, const dialog::message_t& message)
{
    switch (message.message) {
    case dialog::msg::init_dialog: {
        page.set_check(voice_skip_box, app::shell_settings().VoiceSkip != 0);
        const bool male = stored_switch("male"), female = stored_switch("female");
        page.set_check(male_box, male);
        page.set_check(female_box, female);
        for (int row = 0; row < voice_row_count; ++row) {
            const std::string caption = page.text(voice_rows[row].check_box);
            subclass_dialog_item(page, voice_rows[row].check_box, (caption + row_on_help).c_str());
            subclass_dialog_item(page, voice_button_base + row, (caption + row_volume_help).c_str());
            refresh_voice_row(page, row, male, female);
        }
        install_help_texts(page, voice_help_texts);
        return 1;
    }
    case dialog::msg::command: {
        if (message.id == male_box || message.id == female_box) {
            const bool male = page.checked(male_box), female = page.checked(female_box);
            registry_update_dword("voice", "male", male ? 1 : 0, 1);
            registry_update_dword("voice", "female", female ? 1 : 0, 1);
            sound::voice_gender_switches() = {male, female};
            const bool female_group = message.id == female_box;
            for (int row = 0; row < voice_row_count; ++row) {
                if (voice_rows[row].female != female_group) continue;
                set_group_bit(row, female_group ? female : male);
                // A row never stored stays unstored; its group bit lives in memory.
                if (stored_word(row).stored) write_word(row);
                refresh_voice_row(page, row, male, female);
            }
            return 0;
        }
        if (message.id == voice_reset_button) {
            if (message.code == dialog::code::bn_clicked && confirm_page_reset()) reset_voice_page(page);
            return 0;
        }
        const int row = row_of_control(message.id);
        if (row < 0) return 0;
        const bool male = stored_switch("male"), female = stored_switch("female");
        if (message.id == voice_rows[row].check_box) {
            set_row_on(row, page.checked(message.id));
            write_word(row);
        } else {
            const std::uint32_t word = memory_word(row);
            voice_popup_record_t record{&page, row, (word & sound::speaker_off_bit) == 0, std::int16_t(word & 0xFFFF)};
            if (run_voice_volume_popup(record) != 1) return 0;
            SetSpeakerSetting(row, record.volume, record.on);
            write_word(row);
        }
        refresh_voice_row(page, row, male, female);
        return 0;
    }
    case dialog::msg::destroy: {
        auto& s = app::shell_settings();
        s.VoiceSkip = page.checked(voice_skip_box) ? 1 : 0;
        registry_update_dword("main", "VoiceSkip", s.VoiceSkip, 0);
        return 0;
    }
    default: return 0;
    }
}

} // namespace halvex::system
