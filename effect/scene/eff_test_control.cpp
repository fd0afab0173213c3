// The player's hands on the effect test: walking the character by keys, stick or mouse,
// turning and zooming the camera, playing motions, and leaving.
#include "app/cursor.h"
#include "app/input_log.h"
#include "app/main_window.h"
#include "effect/core/sound.h"
#include "effect/scene/eff_test.h"
#include "effect/scene/motion_name.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/field/field_param.h"
#include "graphics/input/di_application.h"
#include "platform/window/window.h"
#include "script/variables/script_variables.h"

#include <cmath>
#include <iterator>

namespace tarquen {
namespace {

constexpr int button_left = 0, button_right = 1, button_middle = 2;
constexpr int pad_leave = 1;
// Stick deflections up to this are taken as rest.
constexpr LONG stick_rest = 499;
// How near the cursor must stay to its press for a click that leaves.
constexpr LONG click_slack = 2;

constexpr const char* chosen_motions[] = {"ATTACK0_%d", "ATTACK10_%d", "CAST0_%d", "CAST1_%d", "DAMAGE_%d",
                                          "DEFENSE_%d", "JUMP0_%d",    "JUMP1_%d", "FAINT_%d", "BASIC_%d"};
constexpr int motion_keys[] = {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9, DIK_0};

// The keys whose holding keeps the input from counting as idle.
constexpr int control_keys[] = {DIK_UP,      DIK_DOWN,    DIK_LEFT,    DIK_RIGHT,   DIK_RETURN,     DIK_ESCAPE,
                                DIK_BACK,    DIK_SPACE,   DIK_TAB,     DIK_NEXT,    DIK_PRIOR,      DIK_HOME,
                                DIK_END,     DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4,    DIK_NUMPAD5,
                                DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9, DIK_NUMPADENTER};

// The stick and keys that walk, each adding to the stick's x and y.
struct walk_key_t {
    int key;
    LONG x, y;
};
constexpr walk_key_t walk_keys[] = {{DIK_DOWN, 0, 1000},        {DIK_UP, 0, -1000},        {DIK_RIGHT, 1000, 0},
                                    {DIK_LEFT, -1000, 0},       {DIK_NUMPAD8, 0, -1000},   {DIK_NUMPAD9, 1000, -1000},
                                    {DIK_NUMPAD6, 1000, 0},     {DIK_NUMPAD3, 1000, 1000}, {DIK_NUMPAD2, 0, 1000},
                                    {DIK_NUMPAD1, -1000, 1000}, {DIK_NUMPAD4, -1000, 0},   {DIK_NUMPAD7, -1000, -1000},
                                    {DIK_NUMPAD5, 0, 1000}};

bool key_down(int code)
{
    return (keyboard_state()[code] & 0x80) != 0;
}
bool button_down(int button)
{
    return (di_application().mouse_state.buttons[button] & 0x80) != 0;
}
bool button_released(int button)
{
    const auto& m = di_application().mouse_state;
    return !(m.buttons[button] & 0x80) && (m.buttons_prev[button] & 0x80);
}
bool has_pad()
{
    const DIApplication& di = di_application();
    return di.has_di_pad || di.has_xinput_pad;
}

bool any_button_down()
{
    for (BYTE b : di_application().mouse_state.buttons)
        if (b & 0x80) return true;
    return false;
}

bool mouse_idle()
{
    return di_application().mouse_state.wheel == 0 && !any_button_down();
}

bool input_idle()
{
    if (!mouse_idle()) return false;
    for (int key : control_keys)
        if (key_down(key)) return false;
    if (!has_pad()) return true;
    const auto& pad = di_application().pad_state;
    if (std::labs(pad.stick_x) > stick_rest || std::labs(pad.stick_y) > stick_rest) return false;
    for (BYTE b : pad.state.rgbButtons)
        if (b & 0x80) return false;
    return true;
}

// The pointer on the screen and in canvas pixels, and whether it lies in the client area.
struct pointer_t {
    POINT screen{0, 0};
    POINT canvas{0, 0};
    bool inside = false;
};
pointer_t read_pointer()
{
    pointer_t p;
    GetCursorPos(&p.screen);
    POINT client = p.screen;
    RECT area{0, 0, 0, 0};
    const HWND window = halvex::app::main_window;
    if (window && ScreenToClient(window, &client) && GetClientRect(window, &area)) {
        p.canvas = halvex::app::canvas_from_client(client, area.right, area.bottom);
    } else {
        // No window: the pointer is given in canvas pixels.
        const canvas_metrics_t& c = canvas_metrics();
        area = RECT{0, 0, c.canvas_width, c.canvas_height};
        p.canvas = client;
    }
    p.inside = client.x >= area.left && client.x < area.right && client.y >= area.top && client.y < area.bottom;
    return p;
}

// Where a world point shows on the canvas.
D3DXVECTOR2 canvas_point(const D3DXVECTOR3& world)
{
    D3DXVECTOR4 s;
    D3DXVec3Transform(&s, &world, &scene_camera.screen);
    const float w = s.w != 0 ? s.w : 1.0f;
    const canvas_metrics_t& c = canvas_metrics();
    const float scale = c.scale > 0 ? float(c.scale) : 1.0f;
    return D3DXVECTOR2((s.x / w - float(c.rect.left)) / scale, (s.y / w - float(c.rect.top)) / scale);
}

// A vector on the ground as the screen shows it, turned into the world by the view's yaw.
D3DXVECTOR3 turned_by_view(D3DXVECTOR3 v)
{
    const D3DXMATRIX& view = scene_camera.view;
    const float yaw = -std::atan2(view._31, view._11);
    D3DXVec3Normalize(&v, &v);
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, yaw);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &turn);
    return out;
}

} // namespace

void CEffTest::ControlCharacter(double dt)
{
    const auto p = player.lock();
    if (!p) return;
    const DIApplication& di = di_application();
    allIdle = input_idle();
    if (waitRelease) {
        if (!allIdle) return;
        waitRelease = false;
    }
    int cursor_kind = halvex::app::requested_cursor_kind;
    if (cursor_kind != 0 && (mouse_idle() || cursor_kind != 2)) cursor_kind = 1;

    const bool sprite = IsSpritePlayer();
    const char* stand = sprite ? "STAND_%d" : "STAND";
    const pointer_t pointer = read_pointer();
    if (is_button_triggered(button_right) || is_key_triggered(DIK_ESCAPE) || pad_button_pressed(pad_leave))
        pressPosition = pointer.screen;
    const bool leave_input =
        button_released(button_right) || is_key_triggered(DIK_ESCAPE) || pad_button_pressed(pad_leave);
    if (leave_input && !button_down(button_left) && std::labs(pointer.screen.x - pressPosition.x) <= click_slack &&
        std::labs(pointer.screen.y - pressPosition.y) <= click_slack) {
        if (CProcess* script = find_process_ptr("Script")) bring_process_to_top(script);
        set_script_variable("Result", 1);
        PlayEffectSound("se001", 100, 0.0);
        p->SetMotion(stand, true, 0.0);
        return;
    }

    const bool shift = key_down(DIK_LSHIFT) || key_down(DIK_RSHIFT);
    const bool control = key_down(DIK_LCONTROL) || key_down(DIK_RCONTROL);
    bool moving = false, facing = false;
    D3DXVECTOR3 direction(0, 0, 0);
    if (!shift) {
        if (button_down(button_right))
            rightDrag = true;
        else if (!button_down(button_left))
            rightDrag = false;
        const D3DXVECTOR2 at = canvas_point(p->GetPosition());
        const D3DXVECTOR3 toward_pointer(float(pointer.canvas.x) - at.x, 0, at.y - float(pointer.canvas.y));
        LONG x = 0, y = 0;
        if (std::labs(di.pad_state.stick_x) > stick_rest || std::labs(di.pad_state.stick_y) > stick_rest) {
            x = di.pad_state.stick_x;
            y = di.pad_state.stick_y;
        }
        for (const walk_key_t& k : walk_keys)
            if (key_down(k.key)) x += k.x, y += k.y;
        if (button_down(button_left)) {
            if (!rightDrag && D3DXVec3LengthSq(&toward_pointer) > 0) {
                direction = turned_by_view(toward_pointer);
                moving = facing = true;
            }
        } else if (x != 0 || y != 0) {
            const float pitch = D3DXToRadian(field_param.camera.pitch);
            direction = turned_by_view(D3DXVECTOR3(float(x), 0, -std::trunc(std::tan(pitch) * float(y))));
            moving = facing = true;
            cursor_kind = 0;
        } else if (cursor_kind != 0 && di.mouse_state.x != 0 && di.mouse_state.y != 0 &&
                   D3DXVec3LengthSq(&toward_pointer) > 0) {
            direction = turned_by_view(toward_pointer);
            facing = true;
        }
    }

    if (!control) {
        const bool orbit = OrbitCamera(dt);
        const bool keys = KeyCamera(dt);
        // A camera that turned leaves the character where it stands this frame.
        if (orbit || keys) moving = facing = false;
        if (keys) cursor_kind = 0;
    }

    if (shift) {
        for (std::size_t i = 0; i < std::size(motion_keys); ++i)
            if (is_key_triggered(motion_keys[i])) {
                chosenMotion = chosen_motions[i];
                chosenLoop = key_down(DIK_Z);
            }
    }
    if (moving && !chosenMotion.empty() && chosenLoop) chosenMotion.clear();

    if (motionLock <= 0) {
        if (moving) {
            const D3DXVECTOR3 step = direction * float(walk_speed * playerSpeed * dt);
            if (collision && !key_down(DIK_C)) {
                if (placeWalker) {
                    const D3DXVECTOR3 at = p->GetPosition();
                    const float here[3] = {at.x, at.y, at.z};
                    CollisionPlaceWalker(collision, &walker, here);
                    placeWalker = false;
                }
                const float by[3] = {step.x, step.y, step.z};
                CollisionMoveWalker(collision, &walker, by);
                p->SetPosition(walker.position[0], walker.position[1], walker.position[2]);
            } else {
                p->SetPosition(p->GetPosition() + step);
                if (collision) placeWalker = true;
            }
        }
        if (facing) p->SetYaw(std::atan2(direction.x, direction.z));

        const bool chosen = !chosenMotion.empty();
        const std::string motion = chosen ? chosenMotion : moving ? (sprite ? "RUN_%d" : "RUN") : stand;
        p->SetMotion(motion.c_str(), chosen ? chosenLoop : true, 0.0);
        if (chosen && !chosenLoop) {
            motionLock = p->GetMotionLength(FormatMotionName(chosenMotion, 1).c_str());
            chosenMotion.clear();
        }
    }
    halvex::app::set_cursor_kind(cursor_kind);
}

bool CEffTest::OrbitCamera(double dt)
{
    const auto& m = di_application().mouse_state;
    const SFieldParam::view_t before = field_param.camera;
    const pointer_t pointer = read_pointer();
    for (int b : {button_left, button_right, button_middle})
        if (is_button_triggered(b) && pointer.inside) {
            dragging = true;
            dragLast = pointer.screen;
        }
    if (dragging && (button_released(button_right) || !any_button_down())) dragging = false;
    if (dragging) {
        const LONG dx = pointer.screen.x - dragLast.x, dy = pointer.screen.y - dragLast.y;
        dragLast = pointer.screen;
        const bool left = button_down(button_left), right = button_down(button_right);
        // The field camera counts in degrees: a quarter and an eighth of a degree per pixel.
        if (right && !left) {
            field_param.camera.yaw += float(dx) * 0.25f;
            field_param.camera.pitch += float(dy) * 0.125f;
        } else if (button_down(button_middle) || (left && right)) {
            field_param.camera.distance += float(dy) * (D3DX_PI / 180.0f) * 64.0f;
        }
    }
    // Each wheel turn zooms 5 units, toward the player when turned toward the user.
    if (m.wheel != 0) pendingZoom += m.wheel < 0 ? 5.0f : -5.0f;
    const float step = float(dt * 100.0);
    if (step > std::fabs(pendingZoom)) {
        field_param.camera.distance += pendingZoom;
        pendingZoom = 0;
    } else {
        const float by = pendingZoom > 0 ? step : -step;
        field_param.camera.distance += by;
        pendingZoom -= by;
    }
    const SFieldParam::view_t& after = field_param.camera;
    return after.x != before.x || after.y != before.y || after.z != before.z || after.yaw != before.yaw ||
           after.pitch != before.pitch || after.distance != before.distance;
}

bool CEffTest::KeyCamera(double dt)
{
    if (!key_down(DIK_LSHIFT) && !key_down(DIK_RSHIFT)) return false;
    const SFieldParam::view_t before = field_param.camera;
    SFieldParam::view_t& c = field_param.camera;
    const float pitch_step = float(dt) * 25.0f, yaw_step = float(dt) * 90.0f, zoom_step = float(dt) * 100.0f;
    if (key_down(DIK_DOWN)) c.pitch -= pitch_step;
    if (key_down(DIK_UP)) c.pitch += pitch_step;
    if (key_down(DIK_RIGHT)) c.yaw -= yaw_step;
    if (key_down(DIK_LEFT)) c.yaw += yaw_step;
    if (key_down(DIK_PRIOR)) c.distance -= zoom_step;
    if (key_down(DIK_NEXT)) c.distance += zoom_step;
    return c.yaw != before.yaw || c.pitch != before.pitch || c.distance != before.distance;
}

} // namespace tarquen
