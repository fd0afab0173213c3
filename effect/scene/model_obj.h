#pragma once
// A character or prop drawn by an X-file model of its own, placed by a world matrix made
// from the object's transform; the object advances its animation and draws it itself.
#include "effect/scene/object.h"

#include <memory>
#include <string>

class CFieldMap;
struct CModel;
struct SFieldParam;

namespace tarquen {

// Scaling(size × scale) × the turn about the pivot by yaw, pitch and roll × the move to
// position + offset, lifted by the foot offset.
D3DXMATRIX ModelWorldMatrix(const CObject& object);

// Loads a map for a scene object (a relative path through the mesh folder) under the texture
// reduction, with the model's material description when asked; null when it fails (logged by
// the loader).
CFieldMap* LoadSceneMap(const char* path, bool with_description, SFieldParam* settings, const D3DXMATRIX* world,
                        int flag);
// Holds one reference of the map, dropped with the last holder.
std::shared_ptr<CFieldMap> HoldMap(CFieldMap* map);

class CModelObj : public CObject {
public:
    explicit CModelObj(const SObjectDesc& desc) : CObject(desc) {}
    ~CModelObj() override { CModelObj::Release(); }

    const char* ClassName() const override { return "tarquen::CModelObj"; }
    void Release() override;
    bool Load(const char* path) override;
    void StopMotion() override { motion.clear(); }
    void SetMotion(const char* name, bool loop, double time) override;
    double GetMotionLength(const char* name) override;
    void Update(double dt) override;
    // Object pass 0 draws the model's opaque meshes, pass 1 its translucent ones.
    void DrawPass(int pass, int layer) override;

    CModel* Model() const;
    // The model's animation follows the time the object passes, not the model layer's clock.
    void UseOwnClock();

    std::shared_ptr<CFieldMap> map;
    std::string motion;
    std::string request;
};

} // namespace tarquen
