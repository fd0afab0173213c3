#pragma once
// What the widget layer reads from outside each frame: the clock of key repeat, the input
// layer, the pointer in client pixels of the main window, the pointer picture request. The
// program keeps the real ones; a test installs its own through set_input_services.
#include "platform/win32/types.h"

struct DIApplication;

namespace menu2 {

class input_services_t {
public:
    virtual double clock() = 0;               // seconds, monotonic
    virtual DIApplication* input_layer() = 0; // null: no input layer
    // The pointer in client pixels of the main window; false while that window is not active.
    virtual bool pointer(POINT& out) = 0;
    virtual void set_cursor_kind(int kind) = 0;

protected:
    ~input_services_t() = default;
};

// The real ones: the system clock, the input layer, the main window's pointer and cursor. A
// test that replaces one of them derives from these.
class real_input_services_t : public input_services_t {
public:
    double clock() override;
    DIApplication* input_layer() override;
    bool pointer(POINT& out) override;
    void set_cursor_kind(int kind) override;
};

// The caller keeps it alive; null puts the real services back.
void set_input_services(input_services_t* services);
input_services_t& input_services();
// Puts the real services back.
void reset_input_services();

} // namespace menu2
