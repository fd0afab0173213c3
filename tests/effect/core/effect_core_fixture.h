#pragma once
// Puts every global of the effect core back to its start around each test (the table, the
// port globals, the camera record and path, the light list, the sound guard, and the scene
// camera the effect camera reads), and small effects that record what the table does to them.
#include "core/effect_port.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/core/sound.h"
#include "graphics/camera/camera.h"
#include "graphics/graphics_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

inline void reset_effect_core()
{
    ResetEffects();
    ResetEffectGlobals();
    ResetEffectCamera();
    GetEffectCameraPath() = EffectCameraPath{};
    EffectLights().clear();
    ClearEffectSoundGuard();
}

// What the table did to each probe, by name; outlives the probes.
struct probe_log_t {
    struct record_t {
        std::vector<double> dts;   // dt of each Update
        std::vector<double> times; // the effect's time during each Update
        int draws = 0;
        bool deleted = false;
    };
    std::map<std::string, record_t> records;
    // "name" per Draw, in call order.
    std::vector<std::string> draws;
    record_t& operator[](const std::string& name) { return records[name]; }
};

class probe_t : public CEffect {
public:
    probe_t(probe_log_t& log, std::string name, int layer = 3, double time = 0.0, int mode = 1,
            std::uint32_t update_groups = 1, std::uint32_t draw_groups = 1)
        : CEffect(layer, update_groups, draw_groups, time, mode), log_(log), name_(std::move(name))
    {
    }
    ~probe_t() override { log_[name_].deleted = true; }
    bool Update(double dt) override
    {
        auto& r = log_[name_];
        r.dts.push_back(dt);
        r.times.push_back(time);
        if (on_update) on_update(*this);
        return !(end_on_update > 0 && int(r.dts.size()) >= end_on_update);
    }
    bool Draw() override
    {
        ++log_[name_].draws;
        log_.draws.push_back(name_);
        if (on_draw) on_draw(*this);
        return true;
    }

    // Update returns false from this update on (counted from 1); 0 never.
    int end_on_update = 0;
    std::function<void(probe_t&)> on_update;
    std::function<void(probe_t&)> on_draw;

private:
    probe_log_t& log_;
    std::string name_;
};

class effect_core_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_camera_ = scene_camera;
        reset_effect_core();
    }
    void TearDown() override
    {
        reset_effect_core();
        scene_camera = saved_camera_;
    }

    probe_log_t log;

private:
    camera_t saved_camera_;
};

// The same with the headless device of the graphics tests.
class effect_device_test : public graphics_test {
protected:
    void SetUp() override
    {
        saved_camera_ = scene_camera;
        reset_effect_core();
        graphics_test::SetUp();
    }
    void TearDown() override
    {
        reset_effect_core();
        graphics_test::TearDown();
        scene_camera = saved_camera_;
    }

    probe_log_t log;

private:
    camera_t saved_camera_;
};
