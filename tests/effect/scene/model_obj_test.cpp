// A model character: loaded apart from the field's model passes and the model clock, its
// motions switched by name with their play-once flag and lengths, its world matrix and
// vertex colour set from the object at each update.
#include "effect/scene/model_obj.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"
#include "scene_fixture.h"

namespace {

using namespace tarquen;

class ModelObject : public sample_scene_test {};

TEST_F(ModelObject, TheBoxPlaysItsSetsByNameAndTakesTheObjectsPlaceAndColour)
{
    const auto box = std::static_pointer_cast<CModelObj>(CreateObject(kind_model, "box"));
    ASSERT_TRUE(box);
    CModel* model = box->Model();
    ASSERT_TRUE(model && model->object);
    EXPECT_EQ(model->flags & (CModel::RENDER_LIST | CModel::GLOBAL_CLOCK), 0)
        << "drawn by the object only, on the object's clock";

    EXPECT_DOUBLE_EQ(box->GetMotionLength("Jump"), 2.0);
    EXPECT_DOUBLE_EQ(box->GetMotionLength("Wait"), 1.0);
    EXPECT_EQ(box->GetMotionLength("Fly"), 0.0);
    box->SetMotion("Jump", false, 0.5);
    EXPECT_EQ(model->object->CurrentAnimation(), model->object->FindAnimationSet("Jump"));
    EXPECT_NE(model->object->anim_flags & D3DObject::ANIM_ONCE, 0u) << "a motion that does not loop plays once";
    EXPECT_DOUBLE_EQ(box->GetMotionLength(nullptr), 2.0) << "the current motion";
    box->SetMotion("Wait", true, 0.0);
    EXPECT_EQ(model->object->anim_flags & D3DObject::ANIM_ONCE, 0u);
    EXPECT_EQ(box->motion, "Wait");

    box->desc.size = 2.0f;
    box->SetPosition(3, 0, -2);
    box->SetYaw(D3DX_PI / 2);
    box->SetColor(1, 0.5f, 0, 1);
    box->Update(1.0 / 30);
    EXPECT_TRUE(model->world == ModelWorldMatrix(*box));
    const D3DXMESHCONTAINER* mesh = D3DObject::FindFrame(model->object->root, "body")->mesh.get();
    ASSERT_TRUE(mesh && !mesh->colors.empty());
    // The box's red material 0xFFCC3333 under alpha 255, red 255, green 128, blue 0.
    EXPECT_EQ(mesh->colors[0], 0xFFCC1900u);
}

} // namespace
