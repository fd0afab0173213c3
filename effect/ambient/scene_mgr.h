#pragma once
// The scene particle manager: the ambient particles of scenario scenes (motes that sway as
// they fall, fireflies, rain) around a slowly turning camera of its own at the origin. There is
// at most one. It is an effect of layer 5 in the scenario group, so it moves only while its
// host advances that group; its particles are billboards that it builds, ages and draws itself
// (never a billboard manager's), and a dead particle keeps its place and is rebuilt in place by
// the next emission. Its settings and camera are the records the scene script functions fill.
#include "effect/core/effect.h"

#include <cstdint>
#include <vector>

class CBillboard;
struct D3DTexture;
namespace halvex::script {
struct scene_settings_t;
struct scene_camera_t;
} // namespace halvex::script

using SceneSettings = halvex::script::scene_settings_t;
using SceneCamera = halvex::script::scene_camera_t;
SceneSettings& GetSceneSettings();
SceneCamera& GetSceneCamera();

class CSceneMgr : public CEffect {
public:
    // Registers itself and becomes the instance; emits and draws nothing until `LoadTextures`.
    CSceneMgr();
    // Deletes every particle, releases the texture and clears the instance.
    ~CSceneMgr() override;

    // Emits, moves and ages the particles under the manager's own camera; never ends by itself.
    bool Update(double dt) override;
    bool Draw() override;

    // Loads the settings' texture afresh and starts emitting and drawing; with prewarm, runs
    // 0.1 s steps (as many as the type asks) without advancing the manager's time, so that the
    // particles start spread over their lives.
    void LoadTextures(bool prewarm);
    // Points the device camera from the origin along the orientation the camera record has
    // reached on its turn.
    static void UpdateCamera(const SceneCamera& camera);

    D3DTexture* texture = nullptr;
    // Particles alive have CBillboard::flag_held; an entry may be null.
    std::vector<CBillboard*> particles;
    std::uint8_t active = 0;
    std::uint8_t visible = 0;

private:
    bool warnedOfRate_ = false;
};

// The one manager, or null.
extern CSceneMgr* SceneMgrInstance;

// Makes the manager when there is none, then `LoadTextures` on it.
void CreateSceneParticles(bool prewarm);
// Deletes the manager when there is one.
void ReleaseSceneParticles();

// The 0.1 s prewarm steps of a particle type; 0 for a type outside 0..4.
int ScenePrewarmSteps(int type);
// Seconds between two particles of the type at the rate; 0 (no emission) for a type outside
// 0..4. A rate of 0 gives an infinite interval.
double SceneEmissionInterval(int type, double rate);
// A double truncated to an unsigned 32-bit count the way emission counts it: 0 for values in
// (−1, 0), all ones for −1 and below (so that a step that starts before 0 still counts the
// particle at 0), the low 32 bits of large values, and 0 for NaN.
std::uint32_t SceneEmissionCount(double x);

// Builds one particle of the settings' type into the first dead particle, else into a new one
// placed in the first null entry or at the end; nothing for a type outside 0..4.
void EmitSceneParticle(std::vector<CBillboard*>& particles, D3DTexture* texture);
// Draws the live particles in batches of up to 256 quads; the caller has set the texture.
void DrawSceneParticles(const std::vector<CBillboard*>& particles);
