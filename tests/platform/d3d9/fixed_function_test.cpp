// The programs made for one state draw the same pixels as the general fixed-function program,
// for every choice a specialised program makes: stage operations and arguments, the temporary
// register, alpha test, specular sum, fog modes, lights and material sources, clip planes,
// texture transforms and coordinate sets.
#include "platform/d3d9/d3dx9math.h"
#include "platform/d3d9/device_fixture.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

struct vertex_3d {
    float x, y, z, nx, ny, nz;
    D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
};
constexpr DWORD fvf_3d = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

struct case_t {
    std::string name;
    bool three_d;
    std::function<void(IDirect3DDevice9*)> set;
};

using set_t = std::function<void(IDirect3DDevice9*)>;

std::vector<case_t> cases()
{
    std::vector<case_t> list;
    auto add = [&](std::string name, bool three_d, set_t set) { list.push_back({std::move(name), three_d, set}); };
    auto both = [&](const std::string& name, set_t set) {
        add(name + " (screen)", false, set);
        add(name + " (scene)", true, set);
    };
    both("untextured diffuse", [](IDirect3DDevice9* d) { d->SetTexture(0, nullptr); });
    both("texture times diffuse", [](IDirect3DDevice9*) {});
    const DWORD ops[] = {D3DTOP_SELECTARG1,
                         D3DTOP_SELECTARG2,
                         D3DTOP_MODULATE2X,
                         D3DTOP_MODULATE4X,
                         D3DTOP_ADD,
                         D3DTOP_ADDSIGNED,
                         D3DTOP_ADDSIGNED2X,
                         D3DTOP_SUBTRACT,
                         D3DTOP_ADDSMOOTH,
                         D3DTOP_BLENDDIFFUSEALPHA,
                         D3DTOP_BLENDTEXTUREALPHA,
                         D3DTOP_BLENDFACTORALPHA,
                         D3DTOP_BLENDTEXTUREALPHAPM,
                         D3DTOP_BLENDCURRENTALPHA,
                         D3DTOP_MODULATEALPHA_ADDCOLOR,
                         D3DTOP_DOTPRODUCT3,
                         D3DTOP_MULTIPLYADD,
                         D3DTOP_LERP,
                         17,
                         99};
    for (DWORD op : ops)
        add("colour and alpha op " + std::to_string(op), false, [op](IDirect3DDevice9* d) {
            d->SetTextureStageState(0, D3DTSS_COLOROP, op);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
            d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            d->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_TFACTOR);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG0, D3DTA_TFACTOR);
            d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x60A08040);
        });
    add("argument modifiers, specular, constant and factor", false, [](IDirect3DDevice9* d) {
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_SPECULAR | D3DTA_ALPHAREPLICATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_CONSTANT);
        d->SetTextureStageState(0, D3DTSS_CONSTANT, 0x40204080);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_ADD);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR | D3DTA_COMPLEMENT);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xA0A08040);
    });
    both("three stages through the temporary register", [](IDirect3DDevice9* d) {
        d->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
        d->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEMP);
        d->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(2, D3DTSS_ALPHAARG1, D3DTA_TEMP);
    });
    add("a stage that keeps the alpha, and one past a disabled stage", false, [](IDirect3DDevice9* d) {
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
    });
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func)
        add("alpha test " + std::to_string(func), false, [func](IDirect3DDevice9* d) {
            d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            d->SetRenderState(D3DRS_ALPHAFUNC, func);
            d->SetRenderState(D3DRS_ALPHAREF, 0x80);
        });
    add("specular sum", false, [](IDirect3DDevice9* d) {
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
        d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    });
    for (DWORD mode = D3DFOG_EXP; mode <= D3DFOG_LINEAR; ++mode) {
        both("table fog " + std::to_string(mode), [mode](IDirect3DDevice9* d) {
            d->SetRenderState(D3DRS_FOGENABLE, TRUE);
            d->SetRenderState(D3DRS_FOGTABLEMODE, mode);
        });
        for (BOOL range : {FALSE, TRUE})
            add("vertex fog " + std::to_string(mode) + (range ? " by range" : ""), true,
                [mode, range](IDirect3DDevice9* d) {
                    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
                    d->SetRenderState(D3DRS_FOGVERTEXMODE, mode);
                    d->SetRenderState(D3DRS_RANGEFOGENABLE, range);
                });
    }
    add("fog from the specular alpha", false, [](IDirect3DDevice9* d) {
        d->SetRenderState(D3DRS_FOGENABLE, TRUE);
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
    });
    const DWORD sources[] = {D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR2};
    for (DWORD source : sources)
        for (BOOL specular : {FALSE, TRUE})
            add("two lights, colours from " + std::to_string(source) + (specular ? ", specular" : ""), true,
                [source, specular](IDirect3DDevice9* d) {
                    d->SetRenderState(D3DRS_LIGHTING, TRUE);
                    d->SetRenderState(D3DRS_SPECULARENABLE, specular);
                    d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, source);
                    d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, source);
                    d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, source);
                    d->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, source == D3DMCS_MATERIAL ? 0 : 3 - source);
                    d->LightEnable(0, TRUE);
                    d->LightEnable(1, TRUE);
                });
    add("lights without normals or vertex colours", true, [](IDirect3DDevice9* d) {
        d->SetRenderState(D3DRS_LIGHTING, TRUE);
        d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        d->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        d->LightEnable(1, TRUE);
    });
    for (DWORD planes = 1; planes <= 3; ++planes)
        add("clip planes " + std::to_string(planes), true,
            [planes](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_CLIPPLANEENABLE, planes); });
    const DWORD transforms[] = {D3DTTFF_COUNT2, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED,
                                D3DTTFF_COUNT2 | D3DTTFF_PROJECTED};
    for (DWORD flags : transforms)
        both("texture transform " + std::to_string(flags),
             [flags](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, flags); });
    add("a coordinate set the vertices do not have", true,
        [](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 2); });
    return list;
}

class FixedFunctionPrograms : public device_test {
protected:
    void SetUp() override
    {
        device_test::SetUp();
        textures[0] = make_texture(8, 8, [](UINT x, UINT y) {
            return (std::uint32_t(x * 32 + 16) << 24) | (std::uint32_t(x * 30) << 16) | (y * 30 << 8) | 0x60;
        });
        textures[1] = make_texture(8, 8, [](UINT x, UINT y) {
            return 0xC0000000u | (std::uint32_t(y * 28) << 16) | 0x8000u | std::uint32_t((x ^ y) * 30);
        });
    }
    void TearDown() override
    {
        for (auto* t : textures)
            if (t) t->Release();
        device_test::TearDown();
    }

    // The state every case starts from: two textures, two lights, a material, fog settings,
    // clip planes and a texture matrix, which the case then switches on or changes.
    void base_state()
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        for (DWORD s = 0; s < 3; ++s) {
            device->SetTexture(s, textures[s % 2]);
            device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        D3DXMATRIX projection, texture;
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 10.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DXMatrixRotationZ(&texture, 0.3f);
        texture._31 = 0.25f;
        texture._32 = -0.1f;
        texture._33 = 1.5f;
        texture._34 = 0.5f;
        texture._44 = 1.2f;
        device->SetTransform(D3DTS_TEXTURE0, &texture);
        device->SetRenderState(D3DRS_FOGSTART, float_bits(2.0f));
        device->SetRenderState(D3DRS_FOGEND, float_bits(6.0f));
        device->SetRenderState(D3DRS_FOGDENSITY, float_bits(0.3f));
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF4080C0);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF302010);
        D3DMATERIAL9 material;
        material.Diffuse = {0.9f, 0.7f, 0.5f, 0.8f};
        material.Ambient = {0.5f, 0.5f, 0.5f, 1};
        material.Specular = {1, 1, 1, 1};
        material.Emissive = {0.1f, 0, 0.2f, 0};
        material.Power = 8;
        device->SetMaterial(&material);
        D3DLIGHT9 sun;
        sun.Diffuse = {0.8f, 0.8f, 0.6f, 1};
        sun.Specular = {0.5f, 0.5f, 0.5f, 1};
        sun.Ambient = {0.1f, 0.1f, 0.1f, 1};
        sun.Direction = {0.3f, -0.5f, 1};
        device->SetLight(0, &sun);
        D3DLIGHT9 lamp;
        lamp.Type = D3DLIGHT_POINT;
        lamp.Diffuse = {0.2f, 0.6f, 1, 1};
        lamp.Specular = {1, 0.5f, 0.5f, 1};
        lamp.Position = {0.5f, 0.5f, 2.5f};
        lamp.Range = 4;
        lamp.Attenuation0 = 0.5f;
        lamp.Attenuation1 = 0.2f;
        device->SetLight(1, &lamp);
        const float planes[2][4] = {{1, 0, 0, 0.4f}, {0.2f, 1, 0, 0.3f}};
        device->SetClipPlane(0, planes[0]);
        device->SetClipPlane(1, planes[1]);
    }

    void draw(bool three_d)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        DWORD fvf = 0;
        device->GetFVF(&fvf);
        if (!three_d) {
            if (fvf == 0) device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            device->GetFVF(&fvf);
            if (fvf & D3DFVF_SPECULAR) {
                struct vertex {
                    float x, y, z, rhw;
                    D3DCOLOR diffuse, specular;
                    float u, v;
                };
                const vertex v[4] = {{4, 4, 0.2f, 1, 0xFFFF0000, 0x00FFFFFF, 0, 0},
                                     {60, 4, 0.4f, 0.5f, 0x80FFFF00, 0x80206020, 1, 0},
                                     {60, 60, 0.6f, 0.25f, 0x4000FF80, 0xFF000000, 1, 1},
                                     {4, 60, 0.8f, 1, 0xC08000FF, 0x40FF0000, 0, 1}};
                device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(vertex));
            } else {
                const vertex_tl v[4] = {{4, 4, 0.2f, 1, 0xFFFF0000, 0, 0},
                                        {60, 4, 0.4f, 0.5f, 0x80FFFF00, 1, 0},
                                        {60, 60, 0.6f, 0.25f, 0x4000FF80, 1, 1},
                                        {4, 60, 0.8f, 1, 0xC08000FF, 0, 1}};
                device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(vertex_tl));
            }
            return;
        }
        if (fvf == 0) device->SetFVF(fvf_3d);
        const vertex_3d v[4] = {{-1.8f, -1.8f, 2, -0.3f, 0.2f, -1, 0xFFFF0000, 0x00FFFFFF, 0, 0, 0, 0},
                                {1.8f, -1.8f, 2, 0.4f, 0.1f, -1, 0x80FFFF00, 0x80206020, 1, 0, 2, 0},
                                {1.8f, 1.8f, 5.5f, 0.2f, -0.6f, -1, 0x4000FF80, 0xFF000000, 1, 1, 2, 1},
                                {-1.8f, 1.8f, 5.5f, -0.5f, -0.2f, -0.8f, 0xC08000FF, 0x40FF0000, 0, 1, 0, 1}};
        device->GetFVF(&fvf);
        if (fvf == fvf_3d) {
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(vertex_3d));
        } else {
            // Positions and one coordinate set only.
            struct plain {
                float x, y, z, u, v;
            } p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = {v[i].x, v[i].y, v[i].z, v[i].u0, v[i].v0};
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, p, sizeof(plain));
        }
    }

    IDirect3DTexture9* textures[2] = {};
};

TEST_F(FixedFunctionPrograms, ProgramsMadeForTheStateDrawWhatTheGeneralProgramDraws)
{
    for (const case_t& c : cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pictures[2];
        for (int general = 0; general < 2; ++general) {
            D3DPRESENT_PARAMETERS pp = device->present_parameters();
            ASSERT_EQ(device->Reset(&pp), S_OK);
            device->use_general_fixed_function(general == 1);
            base_state();
            c.set(device);
            draw(c.three_d);
            UINT w, h;
            pictures[general] = back_buffer_pixels(w, h);
        }
        int differing = 0;
        std::uint32_t first_mine = 0, first_general = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            if (pictures[0][i] != pictures[1][i] && differing++ == 0) {
                first_mine = pictures[0][i];
                first_general = pictures[1][i];
            }
        char text[96];
        std::snprintf(text, sizeof text, "; first: 0x%08X where the general program drew 0x%08X", first_mine,
                      first_general);
        EXPECT_EQ(differing, 0) << differing << " pixels differ" << text;
        // The case drew something of its own, not only the clear colour.
        int drawn = 0;
        for (std::uint32_t p : pictures[1])
            drawn += p != 0xFF203040;
        if (c.name != "alpha test 1") {
            EXPECT_GT(drawn, 0);
        }
    }
}

} // namespace
