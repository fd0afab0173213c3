// The device sends GL only what changed; these cases are where a kept value could go stale:
// GL names handed out again after a delete, the user-memory stream filling up, GL calls made
// by others on the context, and programs and fixed-function stages taking turns.
#include "platform/d3d9/device_fixture.h"

#include <cstring>
#include <epoxy/gl.h>

namespace {

using DeviceStateShadow = device_test;

// A vertex buffer of one screen quad in `colour` over [x0, x1) × [0, 64).
IDirect3DVertexBuffer9* quad_buffer(IDirect3DDevice9* device, float x0, float x1, D3DCOLOR colour)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(6 * sizeof(vertex_tl), 0, fvf_tl, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    const vertex_tl v[6] = {{x0 - 0.5f, -0.5f, 0, 1, colour, 0, 0}, {x1 - 0.5f, -0.5f, 0, 1, colour, 0, 0},
                            {x1 - 0.5f, 63.5f, 0, 1, colour, 0, 0}, {x0 - 0.5f, -0.5f, 0, 1, colour, 0, 0},
                            {x1 - 0.5f, 63.5f, 0, 1, colour, 0, 0}, {x0 - 0.5f, 63.5f, 0, 1, colour, 0, 0}};
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    return vb;
}

TEST_F(DeviceStateShadow, ABufferMadeAfterADeleteDrawsItsOwnVerticesAndIndices)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(fvf_tl);
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
    void* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    const std::uint16_t order[6] = {0, 1, 2, 3, 4, 5};
    std::memcpy(p, order, sizeof order);
    ib->Unlock();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // GL hands the deleted buffer's name to the next one: the device must not draw from
        // the vertex array it made for the old buffer.
        const D3DCOLOR colour = round == 1 ? 0xFF00FF00 : 0xFF0000FF;
        IDirect3DVertexBuffer9* vb = quad_buffer(device, float(round * 16), float(round * 16 + 16), colour);
        device->SetStreamSource(0, vb, 0, sizeof(vertex_tl));
        device->SetIndices(ib);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), S_OK);
        EXPECT_EQ(pixel(round * 16 + 2, 60), colour);
        EXPECT_EQ(pixel(round * 16 + 20, 60), 0xFF000000u) << "only this round's quad";
        // The last round's indices list the lower-left triangle only.
        EXPECT_EQ(pixel(round * 16 + 14, 2), round == 2 ? 0xFF000000u : colour);
        device->SetStreamSource(0, nullptr, 0, 0);
        vb->Release();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (round == 1) {
            // A new index buffer too, listing the second triangle only.
            device->SetIndices(nullptr);
            ib->Release();
            ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
            ib->Lock(0, 0, &p, 0);
            const std::uint16_t second[6] = {3, 4, 5, 3, 4, 5};
            std::memcpy(p, second, sizeof second);
            ib->Unlock();
        }
    }
    device->SetIndices(nullptr);
    ib->Release();
}

TEST_F(DeviceStateShadow, UserMemoryDrawsPastTheStreamBufferKeepEveryDraw)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetFVF(fvf_tl);
    // 12 draws of 60,000 vertices (1.7 MB each) pass the stream buffer's size several times over
    // within one frame; each adds one grey step to its own column.
    std::vector<vertex_tl> vertices(60000, vertex_tl{0, 0, 0, 1, 0, 0, 0});
    for (int i = 0; i < 12; ++i) {
        const float x = float(i);
        const D3DCOLOR c = 0xFF101010;
        vertices[0] = {x - 0.5f, -0.5f, 0, 1, c, 0, 0};
        vertices[1] = {x + 0.5f, -0.5f, 0, 1, c, 0, 0};
        vertices[2] = {x + 0.5f, 63.5f, 0, 1, c, 0, 0};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20000, vertices.data(), sizeof(vertex_tl)), S_OK);
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pixel(i, 1), 0xFF101010u) << "column " << i;
}

TEST_F(DeviceStateShadow, AfterOthersChangeGlStateInvalidatingDrawsAsBefore)
{
    IDirect3DTexture9* t = make_texture(2, 2, [](UINT, UINT) { return 0xFF40C080u; });
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, t);
    draw_quad(0, 0, 64, 64, 0xFFFFFFFF);
    const std::uint32_t expected = pixel(10, 10);
    EXPECT_EQ(expected, 0xFF40C080u);
    // What a plain GL program on the same context leaves behind.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glViewport(0, 0, 1, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    device->invalidate_gl_state();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    draw_quad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(10, 10), expected);
    EXPECT_EQ(pixel(60, 60), expected);
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(DeviceStateShadow, ProgramsAndFixedFunctionStagesTakeTurns)
{
    const char* vertex = R"(#version 330 core
layout(location = 0) in vec4 a_position;
uniform vec4 u_viewport;
void main() {
    vec2 ndc = ((a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw) * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";
    const char* fragment = R"(#version 330 core
uniform vec4 u_colour;
out vec4 o_colour;
void main() { o_colour = u_colour; }
)";
    d3d9_program_t* program = nullptr;
    std::string error;
    ASSERT_EQ(device->CreateProgram(vertex, fragment, &program, &error), S_OK) << error;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const float colours[2][4] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (round % 2 == 0) {
            program->SetFloats("u_colour", colours[round / 2], 4);
            device->SetProgram(program);
            draw_quad(0, 0, 64, 64, 0xFFFFFFFF);
            EXPECT_EQ(pixel(5, 5), round == 0 ? 0xFFFF0000u : 0xFF0000FFu);
        } else {
            device->SetProgram(nullptr);
            draw_quad(0, 0, 64, 64, 0xFF00FF00);
            EXPECT_EQ(pixel(5, 5), 0xFF00FF00u);
        }
    }
    device->SetProgram(nullptr);
    program->Release();
}

} // namespace
