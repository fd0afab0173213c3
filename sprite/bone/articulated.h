#pragma once
// The bone-sprite player: plays one animation of a shared SpriteStudio project at a time,
// turns its clock into a frame and has the pose evaluated lazily when it is needed.
#include "platform/d3d9/d3dx9math.h"
#include "sprite/bone/pose.h"
#include "sprite/bone/render_preprocess.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace articulated {

// A sorted list of blend codes; empty means every part.
using blend_filter_t = std::vector<int>;

class alignas(16) CArticulated : public std::enable_shared_from_this<CArticulated> {
public:
    using ptr_t = std::shared_ptr<CArticulated>;

    // Where and how the pose is placed; whoever changes a member sets transformDirty.
    struct transform_t {
        D3DXMATRIX matrix;
        D3DXPLANE screenPlane;
        float position[3] = {0, 0, 0}; // screen pixels and depth; drawn only for 0 ≤ z ≤ 1
        float worldPosition[3] = {0, 0, 0};
        float scale[2] = {1, 1};
        float worldSize[2] = {1, 1};
        float rotation = 0;       // radians about the screen z axis
        float rotationHeight = 0; // unscaled pixels above the origin; NaN: half the bounds' height
        bool flipX = false, flipY = false;
        bool worldPlaced = false;
        bool transformDirty = true;
    };

    // A new player of the project at `path` (relative paths are articulated resources); empty
    // after a log line when the path is empty or the project does not load.
    static ptr_t Create(const char* path);
    virtual ~CArticulated();

    bool Load(const std::string& canonical_path);
    // "pack:animation", else the current pack, a pack of that name with one animation, any pack.
    animation_ref_t FindAnimation(const std::string& name) const;
    animation_ref_t FindAnimationIn(const std::string& pack, const std::string& anime) const;
    bool SetAnimation(const animation_ref_t& ref, bool loop, double start);
    void Update(double dt);
    // Moves the clock by one slice; true when the animation ended. `holder` keeps the object
    // alive while onEnd runs.
    bool Advance(double step, ptr_t& holder);
    void SeekToEnd();
    void SyncFrame();
    void SetWorldPosition(const float p[3]);
    void SetWorldSize(const float s[2]);
    void UpdateColors();
    // Evaluates the pose when it is dirty.
    void EnsurePose();

    // Placement and drawing.
    void ProjectToScreen(const CViewSnapshot& camera);
    void BuildTransform(const CViewSnapshot* camera);
    void ToScreen();
    void Prepare(const CViewSnapshot* camera);
    // The screen rectangle {left, top, right, bottom} of the parts that pass the filter.
    void GetBounds(float out[4], const CViewSnapshot* camera, const blend_filter_t& filter);
    void Draw(CRenderPreprocess& pre, const blend_filter_t& filter);
    // Mode bits: 1 pixel snap, 2 per-part blend.
    void DrawPart(CRenderPreprocess& pre, const blend_filter_t& filter, detail::CPartState& state, int mode);

    std::function<void(const ptr_t&, bool& visible, const blend_filter_t&)> onDraw;
    std::function<void(const ptr_t&, int code, bool leaving)> onBlendStage;
    std::function<void(const ptr_t&, double dt)> onUpdate;
    std::function<void(const ptr_t&, double overshoot)> onEnd;

    std::shared_ptr<SsProject> project;
    transform_t transform;
    animation_ref_t current;
    double speed = 1.0;
    double duration = 0;
    double time = 0;
    int lastFrame = 0;
    int frame = 0;
    bool autoAdvance = true;
    bool playing = false;
    bool loop = false;
    bool pendingDefault = false;
    detail::CPose pose;

private:
    CArticulated();
    int remapped_blend(int code) const;
    void set_blend(CRenderPreprocess& pre, int code);
    void set_stage1_multiply(CRenderPreprocess& pre, bool on);
    int fps() const { return current.anime ? current.anime->settings.fps : 0; }
};

} // namespace articulated
