#pragma once
// The shared 4x4 matrix and camera records of the frame core.
#include "platform/d3d9/d3dx9math.h"

#include <memory>

namespace halvex::graphic {

// The device's matrix type: row vectors, _11.._44 row by row.
using matrix_t = D3DXMATRIX;

matrix_t identity_matrix();
// True when only the translation row differs from the identity.
bool is_pure_translation(const matrix_t& m);
matrix_t multiply(const matrix_t& a, const matrix_t& b);

using shared_matrix = std::shared_ptr<const matrix_t>;

namespace matrix_ptr {
// A private copy of the matrix behind p, so a change does not reach other holders.
std::shared_ptr<matrix_t> make_unique(const shared_matrix& p);
// Scale, rotation and translation of the matrix; the shared identity gives (1, 1, 1), the
// identity rotation and 0 without computing. False when it cannot be split (a zero scale).
bool decompose(const shared_matrix& p, D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation);
} // namespace matrix_ptr

// Target x, y, z and three view values (yaw, pitch, distance); the sixth is also the base of
// the default lag.
struct raw_camera_t {
    float v[6] = {};
    // Lags of the three target coordinates (seconds to close most of the gap).
    float lag[3] = {default_lag, default_lag, default_lag};
    static constexpr float default_lag = 0.1f;
};

using camera_ptr_t = std::shared_ptr<raw_camera_t>;

namespace camera_ptr {
// Copy-on-write: a camera held by others is copied before it is changed.
void make_unique(camera_ptr_t& p);
} // namespace camera_ptr

void camera_set_position(camera_ptr_t& camera, float x, float y, float z);
void camera_set_position_lags(camera_ptr_t& camera, float x, float y, float z, float lag);
void camera_set_position_lags(camera_ptr_t& camera, float x, float y, float z, float lx, float ly, float lz);
void camera_set_position_default_lags(camera_ptr_t& camera, float x, float y, float z);

} // namespace halvex::graphic

// The field perspective: fov angle, aspect, near and far.
struct _FLDPERS {
    float fov = 0, aspect = 0, znear = 0, zfar = 0;
};

namespace halvex::graphic {
using field_perspective_ptr = std::shared_ptr<_FLDPERS>;
void make_unique(field_perspective_ptr& p);
} // namespace halvex::graphic

// A shared handle, without deleter, of a static identity matrix that nothing writes; callers
// recognise "no transform" by pointer identity.
halvex::graphic::shared_matrix identity_matrix_handle();
// The global camera matrix, shared without deleter.
std::shared_ptr<halvex::graphic::matrix_t> global_camera_matrix();
