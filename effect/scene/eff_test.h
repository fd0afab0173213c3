#pragma once
// The effect test: a stage with a character the player walks around, a camera that follows it
// and turns and zooms by mouse and keys, props placed by the script, and every live effect
// drawn in the stage's layers. It runs as the process "EffTest" and gives control back to the
// script (with "Result" set to 1) when the player leaves it.
#include "effect/scene/camera_obj.h"
#include "effect/scene/eff_gallery.h"
#include "effect/scene/field_obj.h"
#include "effect/scene/game_main.h"
#include "graphics/collision/collision.h"

#include <memory>
#include <string>

namespace tarquen {

// The stage kind of the effect test: every scene pass draws.
class CEffFieldObj : public CFieldObj {
public:
    explicit CEffFieldObj(const SObjectDesc& desc) : CFieldObj(desc) {}
    const char* ClassName() const override { return "tarquen::CEffFieldObj"; }
    bool OnScenePass(int, int, int) override { return true; }
};

// Reads "<path without extension>_env.txt" into the field settings, from their defaults;
// false (defaults kept) when it cannot be read.
bool LoadFieldSettings(const char* path);

class CEffTest : public CGameMain {
public:
    static constexpr int field_id = -1;
    static constexpr int player_id = -10;
    static constexpr int camera_id = -20;
    // World units a character walks per second at speed 1.
    static constexpr float walk_speed = 24.0f;
    // The camera looks this far above the character's feet.
    static constexpr float look_height = 2.6666667f;

    CEffTest() : CGameMain("EffTest") {}
    // Empties the scene, ends every effect and lets the walk collision go.
    ~CEffTest() override;

    // Loads the stage ("mesh\<stage>.x", its walk mesh "mesh\<stage>wayB.x" and its settings)
    // and the character (a sprite when "sprite\<name>.spr" exists, else a model) and lets
    // them settle for a second. False (logged) when the stage or the character is missing.
    bool Create(const char* stage, const char* character);
    // A mesh placed on the stage, scaled, turned (yaw, pitch, roll) and moved.
    bool AddObject(const char* name, float x, float y, float z, float sx, float sy, float sz, float pitch, float yaw,
                   float roll);

    void Update(double dt) override;
    void Draw() override;
    bool Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    bool IsSpritePlayer() const;
    // Shows a list of effects at the stage centre (see `effect_gallery_t::Start`).
    bool StartGallery(const char* request);

    // Mouse drag of the orbit camera.
    bool dragging = false;
    POINT dragLast{0, 0};
    // Distance still to zoom by the wheel.
    float pendingZoom = 0.0f;
    // Where the cursor was at the last right-button, Escape or pad-button-1 press.
    POINT pressPosition{-1, -1};
    bool rightDrag = false;
    bool allIdle = false;
    // Set when the scene loses the top: nothing is taken until every input is let go.
    bool waitRelease = false;
    // Seconds left in which the character neither moves nor changes its motion.
    double motionLock = 0.0;
    CCollision* collision = nullptr;
    collision_walker_t walker;
    bool placeWalker = false;
    std::weak_ptr<CFieldObj> field;
    std::weak_ptr<CObject> player;
    std::weak_ptr<CCameraObj> camera;
    double playerSpeed = 1.0;
    // A motion chosen with Shift and a digit, and whether it loops.
    std::string chosenMotion;
    bool chosenLoop = false;
    // Where the walk mesh puts the stage's origin.
    D3DXVECTOR3 stageCentre{0, 0, 0};
    effect_gallery_t gallery;

private:
    void ControlCharacter(double dt);
    // Turn and zoom by the mouse; true when the field camera changed.
    bool OrbitCamera(double dt);
    // Turn and zoom by keys with Shift; true when the field camera changed.
    bool KeyCamera(double dt);
    void FollowWithCamera();
};

} // namespace tarquen
