#include "effect/scene/eff_test.h"

#include "app/cursor.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "effect/core/effect.h"
#include "graphics/device/application.h"
#include "graphics/field/field_map.h"
#include "graphics/input/di_application.h"
#include "graphics/texture/texture.h"
#include "platform/window/window.h"

#include <algorithm>

namespace tarquen {
namespace {

std::string resource(int kind, const std::string& name)
{
    const char* path = ResourcePath(resource_path_table, kind, name.c_str());
    return path ? path : "";
}

bool control_held()
{
    const BYTE* keys = keyboard_state();
    return (keys[DIK_LCONTROL] & 0x80) || (keys[DIK_RCONTROL] & 0x80) || pad_button_down(2);
}

} // namespace

bool LoadFieldSettings(const char* path)
{
    std::string file = FieldDescriptionPath(path);
    if (!halvex::paths::is_absolute(file)) file = resource(resource_kind::mesh, file);
    field_param = SFieldParam();
    if (!file.empty() && field_param.Load(file.c_str())) return true;
    field_param = SFieldParam();
    return false;
}

CEffTest::~CEffTest()
{
    ResetSceneObjects();
    ResetEffects();
    if (collision) collision->Release();
    collision = nullptr;
}

bool CEffTest::IsSpritePlayer() const
{
    const auto p = player.lock();
    return p && p->desc.kind == kind_sprite;
}

bool CEffTest::Create(const char* stage_name, const char* character)
{
    const std::string stage = stage_name ? stage_name : "";
    const std::string name = character ? character : "";
    {
        SObjectDesc desc;
        desc.kind = kind_field;
        auto stage_object = std::make_shared<CEffFieldObj>(desc);
        LoadFieldSettings(resource(resource_kind::mesh, stage).c_str());
        if (stage_object->Load(stage.c_str())) SceneObjects().push_back(stage_object);
        stage_object->id = field_id;
        // Only the list keeps the stage: a stage that did not load is gone after this.
        field = stage_object;
    }

    CCollision* loaded = nullptr;
    if (const std::string way = resource(resource_kind::mesh, stage + "wayB"); !way.empty())
        Collision_Load(&loaded, way.c_str());
    if (collision) collision->Release();
    collision = loaded;
    if (collision) {
        walker = collision_walker_t{};
        const float origin[3] = {0, 0, 0};
        CollisionPlaceWalker(collision, &walker, origin);
        stageCentre = D3DXVECTOR3(walker.position[0], walker.position[1], walker.position[2]);
    }

    const bool sprite = FileExists(resource(resource_kind::sprite, name).c_str()) != 0;
    const ObjectPtr p = CreateObject(sprite ? kind_sprite : kind_model, name.c_str());
    player = p;
    if (p) {
        p->id = player_id;
        p->desc.directions = sprite ? 4 : 0;
        p->desc.radius = sprite ? 2.0f : 1.0f;
        p->desc.height = 8.0f;
        if (collision)
            p->SetPosition(walker.position[0], walker.position[1], walker.position[2]);
        else
            p->SetPosition(0, 0, 0);
        p->SetScale(1, 1, 1);
        p->SetYawIndex(sprite ? 4 : 2);
        p->SetMotion(sprite ? "STAND_%d" : "STAND", true, 0.0);
    }

    const auto c = CCameraObj::Create();
    c->id = camera_id;
    c->SetFollowId(player_id);
    camera = c;

    for (int i = 0; i < 30; ++i)
        Update(1.0 / 30);

    const bool has_player = !player.expired(), has_field = !field.expired();
    if (has_player && has_field) return true;
    // Which of the two is missing, as 0/1 flags.
    log_printf("error: is not 3d-data. %d %d", has_player ? 1 : 0, has_field ? 1 : 0);
    return false;
}

bool CEffTest::AddObject(const char* name, float x, float y, float z, float sx, float sy, float sz, float pitch,
                         float yaw, float roll)
{
    const auto f = field.lock();
    if (!f) return false;
    const D3DXVECTOR3 scaling(sx, sy, sz), move(x, y, z);
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, yaw, pitch, roll);
    D3DXMATRIX m;
    D3DXMatrixTransformation(&m, nullptr, nullptr, &scaling, nullptr, &turn, &move);
    return !f->AddMap(name, &m).expired();
}

void CEffTest::FollowWithCamera()
{
    const auto c = camera.lock();
    const auto p = player.lock();
    const ObjectPtr followed = c ? FindObjectById(c->GetFollowId()) : p;
    D3DXVECTOR3 target;
    if (followed && followed == p)
        target = p->GetPosition();
    else if (!followed && !p && c)
        target = c->GetTarget();
    else
        return;
    field_param.camera.x = target.x;
    field_param.camera.y = target.y + look_height;
    field_param.camera.z = target.z;
    if (c) c->SyncFromFieldCamera();
}

void CEffTest::Update(double dt)
{
    const bool on_top = OnTop();
    if (control_held()) dt *= 4;
    dt = std::min(dt, 1.0 / 12);
    if (on_top) ControlCharacter(dt);

    const auto p = player.lock();
    // A copy: an update may add objects.
    const std::vector<ObjectPtr> objects = SceneObjects();
    for (const ObjectPtr& o : objects)
        if (o->desc.kind != kind_camera) o->Update(o == p ? dt * playerSpeed : dt);
    FollowWithCamera();

    motionLock = std::max(0.0, motionLock - dt);
    gallery.Update(dt);
    if (on_top && !OnTop()) {
        pressPosition = POINT{-1, -1};
        waitRelease = true;
    }
    std::erase_if(SceneObjects(), [](const ObjectPtr& o) { return (o->flags & CObject::flag_remove) != 0; });
}

bool CEffTest::StartGallery(const char* request)
{
    return gallery.Start(request, stageCentre);
}

void CEffTest::Draw()
{
    D3DApplication* app = d3d_application();
    IDirect3DDevice9* device = app ? app->device : nullptr;
    if (!device) return;
    D3D_SetRenderTarget(nullptr);
    const D3DVIEWPORT9 whole{0, 0, app->back_buffer_width, app->back_buffer_height, 0.0f, 1.0f};
    device->SetViewport(&whole);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (const auto f = field.lock()) {
        const RECT canvas = canvas_metrics().rect;
        f->Draw(&canvas, 0);
    }
}

bool CEffTest::Message(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_MOUSEMOVE && OnTop() && halvex::app::requested_cursor_kind == 0) halvex::app::set_cursor_kind(1);
    return true;
}

} // namespace tarquen
