#include "core/graphic/matrix.h"

namespace halvex::graphic {

matrix_t identity_matrix()
{
    matrix_t m;
    D3DXMatrixIdentity(&m);
    return m;
}

bool is_pure_translation(const matrix_t& m)
{
    const matrix_t id = identity_matrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != id.m[r][c]) return false;
    return m.m[3][3] == 1.0f;
}

matrix_t multiply(const matrix_t& a, const matrix_t& b)
{
    matrix_t r;
    D3DXMatrixMultiply(&r, &a, &b);
    return r;
}

std::shared_ptr<matrix_t> matrix_ptr::make_unique(const shared_matrix& p)
{
    return std::make_shared<matrix_t>(p ? *p : identity_matrix());
}

bool matrix_ptr::decompose(const shared_matrix& p, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                           D3DXVECTOR3* translation)
{
    if (!p || p.get() == identity_matrix_handle().get()) {
        *scale = D3DXVECTOR3(1, 1, 1);
        D3DXQuaternionIdentity(rotation);
        *translation = D3DXVECTOR3(0, 0, 0);
        return true;
    }
    return SUCCEEDED(D3DXMatrixDecompose(scale, rotation, translation, p.get()));
}

void camera_ptr::make_unique(camera_ptr_t& p)
{
    if (!p)
        p = std::make_shared<raw_camera_t>();
    else if (p.use_count() > 1)
        p = std::make_shared<raw_camera_t>(*p);
}

void camera_set_position_lags(camera_ptr_t& camera, float x, float y, float z, float lx, float ly, float lz)
{
    camera_ptr::make_unique(camera);
    camera->v[0] = x;
    camera->v[1] = y;
    camera->v[2] = z;
    camera->lag[0] = lx;
    camera->lag[1] = ly;
    camera->lag[2] = lz;
}

void camera_set_position_lags(camera_ptr_t& camera, float x, float y, float z, float lag)
{
    camera_set_position_lags(camera, x, y, z, lag, lag, lag);
}

void camera_set_position_default_lags(camera_ptr_t& camera, float x, float y, float z)
{
    camera_set_position_lags(camera, x, y, z, raw_camera_t::default_lag);
}

void camera_set_position(camera_ptr_t& camera, float x, float y, float z)
{
    camera_ptr::make_unique(camera);
    camera->v[0] = x;
    camera->v[1] = y;
    camera->v[2] = z;
}

void make_unique(field_perspective_ptr& p)
{
    if (!p)
        p = std::make_shared<_FLDPERS>();
    else if (p.use_count() > 1)
        p = std::make_shared<_FLDPERS>(*p);
}

} // namespace halvex::graphic

halvex::graphic::shared_matrix identity_matrix_handle()
{
    static const halvex::graphic::matrix_t identity = halvex::graphic::identity_matrix();
    // One handle for the whole run, copied: a handle made per call costs an allocation, and
    // nodes ask for it every frame. Never destroyed, so it outlives every static that holds it.
    static const auto* const handle =
        new halvex::graphic::shared_matrix(&identity, [](const halvex::graphic::matrix_t*) {});
    return *handle;
}

std::shared_ptr<halvex::graphic::matrix_t> global_camera_matrix()
{
    static halvex::graphic::matrix_t camera = halvex::graphic::identity_matrix();
    return std::shared_ptr<halvex::graphic::matrix_t>(&camera, [](halvex::graphic::matrix_t*) {});
}
