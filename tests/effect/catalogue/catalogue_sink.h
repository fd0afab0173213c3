#pragma once
// The recording sink of the effect catalogue: the headless device and sample archive of the
// burst tests, the effect globals and the shared generator put back and seeded around each
// test, the catalogue's slots filled, and a record of what the effects made: every billboard
// the layers hold (kind, layer, texture, start values, channels, age), every mesh effect, light
// and pending sound of the table, and the sounds that reached the player.
#include "../burst/burst_fixture.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/install.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/dispatch/catalogue.h"
#include "effect/dispatch/dispatcher.h"
#include "effect/effect_port.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct sink_element_t {
    std::string kind; // "billboard", "primitive", "sprite", "after-image", ...
    int layer = 0;
    std::string texture; // the picture's short name, "" without one
    BillboardDesc start;
    double lifetime = 0;
    double age = 0;
    std::uint8_t depth_test = 1;
    // Per channel (position, size, anchor, rotation, colour, alpha, UV) the animator's name,
    // "" for an unset channel.
    std::string animators[7];
    const CBillboard* billboard = nullptr;
};

struct sink_mesh_t {
    int layer = 0;
    double duration = 0;
    double time = 0;
    std::string texture;
    const CEffectModel* model = nullptr;
};

struct sink_sound_t {
    std::string name;
    int volume = 0;
    double delay = 0;
};

struct sink_record_t {
    std::vector<sink_element_t> elements;
    std::vector<sink_mesh_t> meshes;
    std::vector<const efEffect::CLight*> lights;
    // Waiting in the table for their delay.
    std::vector<sink_sound_t> pending_sounds;

    std::size_t count(int layer) const
    {
        std::size_t n = 0;
        for (const auto& e : elements)
            n += e.layer == layer;
        return n;
    }
    std::size_t count_texture(const std::string& texture) const
    {
        std::size_t n = 0;
        for (const auto& e : elements)
            n += e.texture == texture;
        return n;
    }
    // Pointers into this record: keep it while they are used.
    std::vector<const sink_element_t*> with_texture(const std::string& texture) const&& = delete;
    std::vector<const sink_element_t*> with_texture(const std::string& texture) const&
    {
        std::vector<const sink_element_t*> out;
        for (const auto& e : elements)
            if (e.texture == texture) out.push_back(&e);
        return out;
    }
};

inline std::string sink_animator_name(const void* animator)
{
    static const std::map<const void*, std::string> names = {
        {reinterpret_cast<const void*>(&AnimLerp1D), "AnimLerp1D"},
        {reinterpret_cast<const void*>(&AnimLerp2D), "AnimLerp2D"},
        {reinterpret_cast<const void*>(&AnimLerp3D), "AnimLerp3D"},
        {reinterpret_cast<const void*>(&AnimLerp4D), "AnimLerp4D"},
        {reinterpret_cast<const void*>(&AnimLerpColor), "AnimLerpColor"},
        {reinterpret_cast<const void*>(&AnimFadeInOut), "AnimFadeInOut"},
        {reinterpret_cast<const void*>(&AnimBallistic), "AnimBallistic3D"},
        {reinterpret_cast<const void*>(&AnimVelocity), "AnimDrift3D"},
        {reinterpret_cast<const void*>(&AnimVelocity1D), "AnimDrift1D"},
        {reinterpret_cast<const void*>(&AnimSpherical), "AnimOrbit3D"},
        {reinterpret_cast<const void*>(&AnimOrbitFlat3D), "AnimOrbitFlat3D"},
    };
    const auto it = names.find(animator);
    return it == names.end() ? "other" : it->second;
}

inline std::string sink_texture_name(const D3DTexture* texture)
{
    if (!texture) return "";
    std::string name = texture->name;
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

class catalogue_sink : public burst_test {
protected:
    void SetUp() override
    {
        burst_test::SetUp();
        efEffect::catalogue::clear_slots();
        spied_calls().clear();
        efEffect::InstallCatalogue();
        efEffect::ClearWarnings();
        seed(1);
        aim_camera(D3DXVECTOR3(0, 4, -8), D3DXVECTOR3(0, 0.5f, 0));
    }
    void TearDown() override
    {
        burst_test::TearDown();
        efEffect::catalogue::clear_slots();
        spied_calls().clear();
        efEffect::ClearWarnings();
    }

    // Calls of the slots a test spies on, oldest first.
    static std::vector<efEffect::catalogue::call_t>& spied_calls()
    {
        static std::vector<efEffect::catalogue::call_t> calls;
        return calls;
    }
    // Puts a recorder in the slot for the rest of the test (the next set-up installs the
    // catalogue again): its calls make nothing and go to `spied_calls`.
    static void spy_on(efEffect::catalogue::slot_t s)
    {
        efEffect::catalogue::slot(s) = [](const efEffect::catalogue::call_t& call) -> CEffect* {
            spied_calls().push_back(call);
            return nullptr;
        };
    }

    // The device camera (and the effect camera with it) looking from the eye at the point.
    void aim_camera(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
    {
        const D3DXVECTOR3 up(0, 1, 0);
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        D3D_SetPerspective(D3DX_PI / 4, 1.0f, 0.5f, 100.0f);
        SetCameraLookAt(&eye, &at, &up);
        SetupEffectCamera();
    }

    // A fixed state of the shared generator, different for each seed.
    static void seed(std::uint32_t s)
    {
        global_xorshift_state = xorshift128_state_t{};
        global_xorshift_state.w ^= s * 2654435761u;
        for (int i = 0; i < 8; ++i)
            global_xorshift_next();
    }

    // Advances the table once per dt, as the frame does.
    static void step(std::initializer_list<double> dts)
    {
        for (double dt : dts)
            UpdateEffects(dt);
    }
    static void step_for(double seconds, double dt)
    {
        for (double t = 0; t < seconds - 1e-9; t += dt)
            UpdateEffects(dt);
    }

    static halvex::core::EffectRequest request(int id, float scale = 1.0f)
    {
        halvex::core::EffectRequest r;
        r.id = id;
        r.scale = scale;
        return r;
    }

    static std::string kind_of(const CBillboard& b)
    {
        if (typeid(b) == typeid(CBillboard)) return "billboard";
        if (typeid(b) == typeid(CPrimitive)) return "primitive";
        if (typeid(b) == typeid(CBBSprite)) return "sprite";
        if (typeid(b) == typeid(CPRSprite)) return "primitive sprite";
        if (typeid(b) == typeid(CBBAfter)) return "after-image";
        if (typeid(b) == typeid(CTriangle)) return "triangle";
        return "other";
    }

    static sink_record_t record()
    {
        sink_record_t out;
        for (int layer = 0; layer < billboard_layer_count; ++layer) {
            CVertexMgr* manager = GetVertexManager(layer);
            if (!manager) continue;
            for (CBillboard* b : manager->slots) {
                if (!b) continue;
                sink_element_t e;
                e.kind = kind_of(*b);
                e.layer = b->layer;
                e.texture = sink_texture_name(b->texture);
                e.start = b->initial;
                e.lifetime = b->duration;
                e.age = b->age;
                e.depth_test = b->zEnable;
                const void* animators[7] = {reinterpret_cast<const void*>(b->positionChannel.animator),
                                            reinterpret_cast<const void*>(b->sizeChannel.animator),
                                            reinterpret_cast<const void*>(b->anchorChannel.animator),
                                            reinterpret_cast<const void*>(b->rotationChannel.animator),
                                            reinterpret_cast<const void*>(b->colorChannel.animator),
                                            reinterpret_cast<const void*>(b->alphaChannel.animator),
                                            reinterpret_cast<const void*>(b->uvChannel.animator)};
                const bool animated[7] = {b->positionChannel.animated(), b->sizeChannel.animated(),
                                          b->anchorChannel.animated(),   b->rotationChannel.animated(),
                                          b->colorChannel.animated(),    b->alphaChannel.animated(),
                                          b->uvChannel.animated()};
                for (int i = 0; i < 7; ++i)
                    e.animators[i] = animated[i] ? sink_animator_name(animators[i]) : "";
                e.billboard = b;
                out.elements.push_back(e);
            }
        }
        for (CEffect* effect : GetEffectTable().entries) {
            if (auto* m = dynamic_cast<CEffectModel*>(effect))
                out.meshes.push_back({m->layer, m->duration, m->time, sink_texture_name(m->texture), m});
            else if (auto* l = dynamic_cast<efEffect::CLight*>(effect))
                out.lights.push_back(l);
            else if (auto* s = dynamic_cast<CSoundEffect*>(effect))
                out.pending_sounds.push_back({s->name, s->volume, -s->time});
        }
        return out;
    }

    // A billboard's UV rectangle as "u0 v0 u1 v1".
    static std::string uv_of(const CBillboard& b)
    {
        std::ostringstream out;
        out << b.initial.uv.x << ' ' << b.initial.uv.y << ' ' << b.initial.uv.z << ' ' << b.initial.uv.w;
        return out.str();
    }

    // The sounds played so far, by file name without folders or extension.
    static std::vector<std::string> played()
    {
        std::vector<std::string> out;
        for (const auto& p : burst_plays())
            out.push_back(p.file.substr(0, p.file.rfind('.')));
        return out;
    }

    static float apart(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
    {
        const D3DXVECTOR3 d = a - b;
        return D3DXVec3Length(&d);
    }

    // The sounds played after the first `skipped`.
    static std::vector<std::string> played_since(std::size_t skipped)
    {
        std::vector<std::string> all = played();
        all.erase(all.begin(), all.begin() + long(std::min(skipped, all.size())));
        return all;
    }

    // Runs the table for `seconds` at 60 frames a second (the first frame starts what is new)
    // and answers the most billboards and meshes alive at once.
    static std::size_t run_for_peak(double seconds)
    {
        std::size_t peak = 0;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            step({frame == 0 ? 0.0 : 1.0 / 60});
            const sink_record_t rec = record();
            peak = std::max(peak, rec.elements.size() + rec.meshes.size());
        }
        return peak;
    }

    // Live effects of exactly kind T.
    template <class T> static std::size_t live_count() { return live<T>().size(); }
};
