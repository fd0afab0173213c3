#pragma once
// A headless device for effect meshes, with the effect table and its globals put back after
// each test.
#include "core/effect_port.h"
#include "effect/core/effect.h"
#include "effect/mesh/model.h"
#include "graphics/device/application.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

class EffectMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
    }
    void TearDown() override
    {
        ResetEffects();
        ResetEffectGlobals();
        D3DApplication::Release();
    }

    // The vertices of a built model, read back from its buffer.
    static std::vector<MeshVertex> vertices_of(const C3DModel& model)
    {
        std::vector<MeshVertex> out;
        if (!model.buffers || !model.buffers->vertices.buffer) return out;
        const auto& bytes = model.buffers->vertices.buffer->bytes();
        out.resize(bytes.size() / sizeof(MeshVertex));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(MeshVertex));
        return out;
    }
    static std::vector<std::uint16_t> indices_of(const C3DModel& model)
    {
        std::vector<std::uint16_t> out;
        if (!model.buffers || !model.buffers->indices.buffer) return out;
        const auto& bytes = model.buffers->indices.buffer->bytes();
        out.resize(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    UINT width = 64, height = 64;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};
