#pragma once
// The screen effects on a headless presentation: a field lighting of the test's own, a cockpit
// stand-in that records what a loss asks of it, and the globals the effects touch put back.
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/field/field_param.h"
#include "interface/actor/footer.h"
#include "interface/hud/cockpit.h"
#include "interface/presentation_fixture.h"
#include "interface/screen/screen_effects.h"
#include "interface/screen/sound_mute.h"
#include "platform/win32/file.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "testing/temp_env.h"

#include <memory>
#include <utility>
#include <vector>

namespace halvex::Interface::testing {

class recording_host_t : public hud_host_t {
public:
    void set_status_alpha(double alpha) override { alphas.push_back(alpha); }
    void add_footer_hide_token(const std::shared_ptr<int>& token) override { tokens.push_back(token); }
    std::vector<double> alphas;
    std::vector<std::weak_ptr<int>> tokens;
};

class recording_music_window_t : public sound::music_window_t {
public:
    LRESULT send(UINT message, WPARAM wparam, LPARAM) override
    {
        if (message == sound::music_level_message) levels.push_back(int(wparam));
        return 0;
    }
    std::vector<int> levels;
};

class screen_effects_fixture : public presentation_fixture {
protected:
    screen_effects_fixture()
        : saved_rect(visible_screen_rect), saved_scale(display_scale),
          saved_window(std::exchange(sound::music_state().window, &music_window))
    {
        visible_screen_rect = {0, 0, 1280, 720};
        display_scale = 1.0;
        sound::sound_settings() = {};
        reset_footer_globals();
        reset_sound_mute();
        effects.field_lighting = [this] { return field_lighting_t{&field, base_ambient}; };
    }
    ~screen_effects_fixture() override
    {
        // The effects end while the field they light is still here.
        core.suiciders.for_each([](const std::shared_ptr<suicider::node_t>& node) { node->kill(); });
        visible_screen_rect = saved_rect;
        display_scale = saved_scale;
        sound::music_state().window = saved_window;
        reset_footer_globals();
        reset_sound_mute();
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            step();
    }

    RECT saved_rect;
    double saved_scale;
    recording_music_window_t music_window;
    sound::music_window_t* saved_window;
    SFieldParam field;
    D3DCOLOR base_ambient = 0xFF806040;
    std::shared_ptr<recording_host_t> host = std::make_shared<recording_host_t>();
    // The test's own effects; a test that draws actors hands them to the cockpit, whose darkness
    // the actors lift.
    std::unique_ptr<screen_effects_t> own_effects = std::make_unique<screen_effects_t>(core, implement.get(), host);
    screen_effects_t& effects = *own_effects;
    void hand_effects_to_cockpit() { implement->cockpit->screen_effects = std::move(own_effects); }
};

// The same with a headless device and the sample data as the program folder.
class screen_device_fixture : public screen_effects_fixture {
protected:
    void SetUp() override
    {
        paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_NE(app, nullptr) << "a headless device";
        device = app->device;
    }
    void TearDown() override
    {
        D3DApplication::Release();
        paths::set_program_folder(L"");
    }

    static constexpr UINT width = 320, height = 180;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

} // namespace halvex::Interface::testing
