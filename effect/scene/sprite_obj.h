#pragma once
// A character drawn by a sprite: the motion it plays is chosen by the view direction of the
// camera relative to the character, mirrored for half of the directions.
#include "effect/scene/object.h"

#include <memory>
#include <string>

class ISprite;

namespace tarquen {

// What a sprite shows at a view angle: its direction number, whether it is mirrored, and the
// angle (radians) remembered for the next choice.
struct SpriteView {
    int direction = 0;
    bool mirror = false;
    float angle = 0.0f;
};
// The view at the relative angle (radians, [0, 2π)) after the previously remembered one. A
// directional motion snaps the angle to the sprite's directions with some hysteresis, so that
// small turns near a boundary keep the direction chosen first.
SpriteView ChooseSpriteView(float relative, float previous, int directions, bool directional);

class CSpriteObj : public CObject {
public:
    // Sprite pixels per world unit in the scene.
    static constexpr float pixels_per_unit = 40.0f;

    explicit CSpriteObj(const SObjectDesc& desc) : CObject(desc) {}
    ~CSpriteObj() override { CSpriteObj::Release(); }

    const char* ClassName() const override { return "tarquen::CSpriteObj"; }
    void Release() override;
    bool Load(const char* path) override;
    void StopMotion() override { motion.clear(); }
    void SetMotion(const char* name, bool loop, double time) override;
    double GetMotionLength(const char* name) override;
    void Update(double dt) override;
    void DrawPass(int pass, int layer) override;

    std::shared_ptr<ISprite> sprite;
    // The scene layer the sprite draws in (1 once loaded).
    int layer = 0;
    // The relative view angle last chosen, radians.
    float viewAngle = 0.0f;
    std::string motion;
    std::string request;
};

} // namespace tarquen
