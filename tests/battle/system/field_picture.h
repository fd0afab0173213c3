#pragma once
// A headless 320×180 device and the field maker, for tests that draw a battle floor.
#include "battle/system/system.h"
#include "core/has_3d.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/field/field_set.h"

#include <gtest/gtest.h>
#include <string>

template <class Base> class field_picture_t : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        app_ = D3DApplication::Create(nullptr, 320, 180);
        if (!app_) GTEST_SKIP() << "no headless OpenGL context on this machine";
        halvex::graphic::install_field_maker();
    }
    void TearDown() override
    {
        halvex::battle::battle_process().release();
        halvex::core::set_field_maker(nullptr);
        D3DApplication::Release();
        Base::TearDown();
    }
    // Points the field's camera at `at`, `distance` times as far as it stands.
    void look_at(halvex::battle::system_t& battle, const D3DXVECTOR3& at, float distance = 1.0f)
    {
        auto* field = dynamic_cast<halvex::graphic::field_set_t*>(battle.hook_3d()->field().get());
        ASSERT_NE(field, nullptr);
        field->settings.camera.x = at.x;
        field->settings.camera.z = at.z;
        field->settings.camera.distance *= distance;
    }
    // Draws the battle's frame and compares it with the golden picture `name` of the battle goldens.
    bool frame_matches(halvex::battle::system_t& battle, const std::string& name)
    {
        draw_frame(battle);
        return golden::matches("../battle/" + name, golden::back_buffer_pixels(app_->device), 320, 180, 8);
    }
    // Clears the picture and draws the battle's frame into it.
    void draw_frame(halvex::battle::system_t& battle)
    {
        IDirect3DDevice9* device = app_->device;
        const D3DVIEWPORT9 viewport{0, 0, 320, 180, 0, 1};
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101418, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        device->SetViewport(&viewport);
        battle.draw();
        ASSERT_EQ(device->EndScene(), S_OK);
    }
    D3DApplication* app_ = nullptr;
};
