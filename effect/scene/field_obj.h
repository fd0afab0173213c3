#pragma once
// The stage of the scene: its field map and the maps added to it, advanced with the effect
// table once per frame and drawn in the field's passes, with the scene objects and the
// effect layers drawn inside the field's scene passes.
#include "effect/scene/object.h"
#include "platform/win32/types.h"

#include <memory>
#include <vector>

class CFieldMap;

namespace tarquen {

class CFieldObj : public CObject {
public:
    explicit CFieldObj(const SObjectDesc& desc) : CObject(desc) {}
    ~CFieldObj() override;

    const char* ClassName() const override { return "tarquen::CFieldObj"; }
    void Release() override;
    // The stage map (a relative path through the mesh folder), its description read into the
    // field settings; its first animation set starts at once.
    bool Load(const char* path) override;
    // Advances the maps and the effect table.
    void Update(double dt) override;
    // Asked before each scene pass; false skips the pass.
    virtual bool OnScenePass(int pass, int flags, int arg);
    // Draws the stage into the viewport (the whole back buffer when null).
    virtual void Draw(const RECT* viewport, int arg);

    // A further map placed by the transform and drawn with the stage; empty when it fails.
    std::weak_ptr<CFieldMap> AddMap(const char* path, const D3DXMATRIX* transform);
    // One scene pass of the field's draw: the effect layers and the scene objects of the pass.
    void ScenePass(int pass, DWORD flags, int arg);

    // The stage first.
    std::vector<std::shared_ptr<CFieldMap>> maps;
    // Copied into the field settings at every update.
    float sceneValue = 0.0f;
};

} // namespace tarquen
