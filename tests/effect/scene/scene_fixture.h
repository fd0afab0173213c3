#pragma once
// Puts the scene object list, the effect core and the field settings back to their starts
// around each test; a scene object that records the passes it is asked to draw; the sample
// stage, box and hero in a program folder of the test's own.
#include "base/log.h"
#include "base/path.h"
#include "effect/core/effect_core_fixture.h"
#include "effect/scene/object.h"
#include "graphics/field/field_param.h"
#include "platform/win32/file.h"
#include "sprite/sprite/sprite_services.h"
#include "sprite/sprite/sprite_stand_ins.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <string>
#include <vector>

inline void reset_scene()
{
    tarquen::ResetSceneObjects();
    reset_effect_core();
    field_param = SFieldParam();
}

// Writes "<name> <pass>" into a shared log for every object pass it is asked to draw.
class pass_probe_t : public tarquen::CObject {
public:
    pass_probe_t(std::vector<std::string>& log, std::string name)
        : tarquen::CObject(tarquen::SObjectDesc{}), log_(log), name_(std::move(name))
    {
    }
    void DrawPass(int pass, int layer) override
    {
        log_.push_back(name_ + " " + std::to_string(pass) + (layer == 1 ? "" : " layer " + std::to_string(layer)));
    }
    void DrawShadow() override { log_.push_back(name_ + " shadow"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class scene_test : public effect_core_test {
protected:
    void SetUp() override
    {
        effect_core_test::SetUp();
        reset_scene();
    }
    void TearDown() override
    {
        reset_scene();
        effect_core_test::TearDown();
    }
};

// A program folder of the test's own holding the effect test's sample stage ("floor" with its
// walk mesh), the box and the hero sprite; answers its path.
inline std::string make_sample_program()
{
    const std::string program = testing_env::make_temp_dir("effect_scene");
    std::filesystem::create_directories(program + "/mesh");
    std::filesystem::create_directories(program + "/sprite");
    const std::string data = testing_env::source_dir() + "/data/";
    for (const char* f : {"floor.x", "floor.png", "floor_env.txt", "floorwayB.x", "box.x", "box.txt"})
        std::filesystem::copy_file(data + "mesh/" + f, program + "/mesh/" + f);
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/sprite/hero.spr", program + "/sprite/hero.spr");
    std::filesystem::copy_file(data + "sprite/hero.png", program + "/sprite/hero.png");
    halvex::paths::set_program_folder(platform::wide_from_utf8(program));
    return program;
}

// The sample program folder, the sprite layer without textures and a log to read back.
class sample_scene_test : public scene_test {
protected:
    void SetUp() override
    {
        scene_test::SetUp();
        const std::string program = make_sample_program();
        halvex::sprite::reset_services();
        halvex::sprite::install_stand_in_services();
        log_path_ = program + "/test.log";
        set_log_file_path(platform::wide_from_utf8(log_path_));
        saved_log_ = log_enabled;
        log_enabled = true;
    }
    void TearDown() override
    {
        reset_scene();
        set_log_file_path(L"");
        log_enabled = saved_log_;
        halvex::sprite::reset_services();
        halvex::paths::set_program_folder(L"");
        scene_test::TearDown();
    }
    std::string log_text() const { return testing_env::read_file_bytes(log_path_); }

private:
    bool saved_log_ = true;
    std::string log_path_;
};
