#pragma once
// The system menu layer's process, "SystemMenu": while some menu of the layer exists it stands
// on top of the process stack, draws a darkened, slightly blurred copy of the screen as it was
// when the layer opened, freezes what lies beneath (classic menus dimmed, text balloons hidden,
// auto-drawn sprites hidden and stopped, older menu2 widgets cut off from input) and hands the
// frame's update and every window message to the layer's menus, newest first. Everything
// frozen is put back when the last menu goes and with it the process.
#include "app/process.h"

#include <functional>
#include <map>
#include <memory>

class CBalloon;
class IDirect3DDevice9;
class IDirect3DSurface9;
class CMenu;
class ISprite;
class state_saver_t;
struct D3DTexture;
namespace menu2 {
class CMenu2;
}

namespace halvex::system {

// The frame's message to the layer's handlers: lParam points at the elapsed seconds (double).
constexpr UINT toplevel_frame_message = 0x450;

class toplevel_t : public CProcess, public std::enable_shared_from_this<toplevel_t> {
public:
    // Answers false to stop the handlers after it (and, for the frame's message, the process
    // below the layer for this frame; for a window message, the window's own handling).
    using handler_t = std::function<bool(HWND, UINT, WPARAM, LPARAM)>;
    struct registration_t {
        std::weak_ptr<toplevel_t> process;
        int key = 0;
    };
    using registration_ptr = std::unique_ptr<registration_t>;

    // The living layer process, made (screen copied, the game frozen) when there is none.
    static std::shared_ptr<toplevel_t> get();
    // The living one, or null.
    static std::shared_ptr<toplevel_t> current();

    ~toplevel_t() override;

    bool Update(double elapsed) override;
    bool Draw() override;
    LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    // Null for an empty function. The newest handler is asked first.
    registration_ptr add_message_handler(handler_t handler);
    // Empties the registration's slot when its process still lives; frees it in any case.
    static void remove_message_handler(registration_ptr registration);
    // Asks every handler in turn; false at the first that answers false.
    bool dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool has_background() const { return background_ != nullptr; }
    // The offset of the four outer copies of the blurred background, in back-buffer pixels.
    static float blur_offset();
    // The pixel size of the layer's menu font.
    static int menu_font_size();

private:
    toplevel_t();
    void take_background();
    void freeze();
    void thaw();
    // The five layers of the background, drawn over what was cleared; false when the copy
    // could not be bound.
    bool draw_layers(IDirect3DDevice9* device, state_saver_t& states) const;
    // Copies the layers kept from an earlier frame over the whole back buffer; false when
    // there are none for its size, and they must be drawn.
    bool draw_kept_layers(IDirect3DDevice9* device, IDirect3DSurface9* back_buffer);
    void drop_kept_layers();
    static void on_device_reset(int flag, void* user);

    struct classic_record_t {
        int inactive_sign = 1; // -1: bit 0x2 was set
        int hidden_sign = 1;   // -1: bit 0x8000 was set
        std::map<int, unsigned> colours;
    };

    int next_key_ = 0;
    std::map<int, handler_t> handlers_;
    D3DTexture* background_ = nullptr;
    unsigned background_width_ = 0, background_height_ = 0;
    // The background as the first frame drew it over the whole back buffer: it does not change
    // while the layer is open, so later frames copy it back instead of blending five
    // screen-sized layers again. Made anew after a device reset or for another size.
    D3DTexture* kept_layers_ = nullptr;
    unsigned kept_width_ = 0, kept_height_ = 0;
    float kept_offset_ = 0.0f;
    CMenu* saved_active_menu_ = nullptr;
    std::map<CMenu*, classic_record_t> saved_menus_;
    std::shared_ptr<menu2::CMenu2> input_barrier_;
    std::map<CBalloon*, bool> saved_balloons_;
    struct sprite_record_t {
        bool shown, animating;
    };
    std::map<ISprite*, sprite_record_t> saved_sprites_;
};

} // namespace halvex::system
