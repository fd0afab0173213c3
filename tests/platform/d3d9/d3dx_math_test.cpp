#include "platform/d3d9/d3dx9math.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

::testing::AssertionResult matrix_near(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(a.m[i][j] - b.m[i][j]) > eps)
                return ::testing::AssertionFailure()
                       << "element _" << i + 1 << j + 1 << " is " << a.m[i][j] << ", expected " << b.m[i][j];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult vector_near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f)
{
    if (std::fabs(a.x - b.x) > eps || std::fabs(a.y - b.y) > eps || std::fabs(a.z - b.z) > eps)
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << "), expected (" << b.x
                                             << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionSuccess();
}

TEST(D3DXMath, BuildersMatchHandComputedRowVectorMatrices)
{
    const float h = std::sqrt(0.5f);
    const D3DXVECTOR3 y_axis(0, 2, 0), eye(0, 0, -10), origin(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX m;
    struct {
        const char* name;
        D3DXMATRIX actual;
        D3DXMATRIX expected;
    } cases[] = {
        {"translation", *D3DXMatrixTranslation(&m, 1, 2, 3),
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)},
        {"scaling", *D3DXMatrixScaling(&m, 2, 3, 4), D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)},
        {"rotation y 90", *D3DXMatrixRotationY(&m, D3DX_PI / 2),
         D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
        {"rotation z 45", *D3DXMatrixRotationZ(&m, D3DX_PI / 4),
         D3DXMATRIX(h, h, 0, 0, -h, h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"rotation axis = rotation y", *D3DXMatrixRotationAxis(&m, &y_axis, D3DX_PI / 2),
         D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
        // Eye at (0, 0, -10) looking at the origin: a pure translation by +10 in z.
        {"look at", *D3DXMatrixLookAtLH(&m, &eye, &origin, &up),
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1)},
        // fov 90°, aspect 2, near 1, far 11: yscale 1, xscale 0.5, q = 1.1.
        {"perspective", *D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2.0f, 1.0f, 11.0f),
         D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(matrix_near(c.actual, c.expected));
    }
    // Row vectors: (1, 0, 0) turned 90° about y goes to (0, 0, -1) in a left-handed frame.
    D3DXVECTOR3 v(1, 0, 0), out;
    D3DXMatrixRotationY(&m, D3DX_PI / 2);
    EXPECT_TRUE(vector_near(*D3DXVec3TransformCoord(&out, &v, &m), D3DXVECTOR3(0, 0, -1)));
    D3DXMatrixTranslation(&m, 5, 0, 0);
    EXPECT_TRUE(vector_near(*D3DXVec3TransformNormal(&out, &v, &m), v)) << "normals ignore translation";
}

TEST(D3DXMath, YawPitchRollQuaternionsAndDecomposeAgree)
{
    const float yaw = 0.7f, pitch = -0.3f, roll = 1.2f;
    D3DXMATRIX from_angles, from_quaternion, product, y, x, z;
    D3DXMatrixRotationYawPitchRoll(&from_angles, yaw, pitch, roll);
    product = *D3DXMatrixRotationZ(&z, roll) * *D3DXMatrixRotationX(&x, pitch) * *D3DXMatrixRotationY(&y, yaw);
    EXPECT_TRUE(matrix_near(from_angles, product)) << "roll, then pitch, then yaw";
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
    D3DXMatrixRotationQuaternion(&from_quaternion, &q);
    EXPECT_TRUE(matrix_near(from_angles, from_quaternion));

    const D3DXVECTOR3 scale(2, 3, 0.5f), translation(4, -5, 6);
    D3DXMATRIX composed;
    D3DXMatrixTransformation(&composed, nullptr, nullptr, &scale, nullptr, &q, &translation);
    D3DXVECTOR3 s, t;
    D3DXQUATERNION r;
    ASSERT_EQ(D3DXMatrixDecompose(&s, &r, &t, &composed), S_OK);
    EXPECT_TRUE(vector_near(s, scale));
    EXPECT_TRUE(vector_near(t, translation));
    const float dot = r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << "same rotation up to sign";
    D3DXMATRIX zero;
    D3DXMatrixScaling(&zero, 0, 1, 1);
    EXPECT_EQ(D3DXMatrixDecompose(&s, &r, &t, &zero), D3DERR_INVALIDCALL);

    D3DXMATRIX inverse, identity;
    ASSERT_TRUE(D3DXMatrixInverse(&inverse, nullptr, &composed));
    EXPECT_TRUE(matrix_near(composed * inverse, *D3DXMatrixIdentity(&identity), 1e-4f));
    EXPECT_EQ(D3DXMatrixInverse(&inverse, nullptr, &zero), nullptr) << "singular matrices have no inverse";

    // Halfway between identity and 90° about z is 45° about z.
    D3DXQUATERNION a, b, mid, expected;
    D3DXQuaternionIdentity(&a);
    const D3DXVECTOR3 axis(0, 0, 1);
    D3DXQuaternionRotationAxis(&b, &axis, D3DX_PI / 2);
    D3DXQuaternionSlerp(&mid, &a, &b, 0.5f);
    D3DXQuaternionRotationAxis(&expected, &axis, D3DX_PI / 4);
    EXPECT_NEAR(mid.z, expected.z, 1e-5f);
    EXPECT_NEAR(mid.w, expected.w, 1e-5f);
}

TEST(D3DXMath, ProjectUnprojectPlanesAndBounds)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    const D3DVIEWPORT9 vp{0, 0, 200, 100, 0, 1};
    D3DXVECTOR3 screen, back;
    const D3DXVECTOR3 origin(0, 0, 0), up_right(10, 10, 0);
    D3DXVec3Project(&screen, &origin, &vp, &projection, &view, nullptr);
    EXPECT_TRUE(vector_near(D3DXVECTOR3(screen.x, screen.y, 0), D3DXVECTOR3(100, 50, 0)));
    // At distance 10 with a 90° field, y = 10 is the top edge, x = 10 the right edge.
    D3DXVec3Project(&screen, &up_right, &vp, &projection, &view, nullptr);
    EXPECT_TRUE(vector_near(D3DXVECTOR3(screen.x, screen.y, 0), D3DXVECTOR3(200, 0, 0)));
    D3DXVec3Unproject(&back, &screen, &vp, &projection, &view, nullptr);
    EXPECT_TRUE(vector_near(back, up_right, 1e-3f));

    D3DXPLANE ground;
    const D3DXVECTOR3 point(0, 2, 0), normal(0, 1, 0);
    D3DXPlaneFromPointNormal(&ground, &point, &normal);
    EXPECT_FLOAT_EQ(ground.d, -2.0f);
    const D3DXVECTOR3 a(1, 10, 1), b(1, 0, 1), flat(5, 10, 1);
    D3DXVECTOR3 hit;
    ASSERT_TRUE(D3DXPlaneIntersectLine(&hit, &ground, &a, &b));
    EXPECT_TRUE(vector_near(hit, D3DXVECTOR3(1, 2, 1)));
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &ground, &a, &flat), nullptr) << "parallel lines do not meet";

    const D3DXVECTOR3 points[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    D3DXVECTOR3 centre;
    float radius = 0;
    ASSERT_EQ(D3DXComputeBoundingSphere(points, 4, sizeof(D3DXVECTOR3), &centre, &radius), S_OK);
    EXPECT_TRUE(vector_near(centre, D3DXVECTOR3(1, 1, 0)));
    EXPECT_NEAR(radius, std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(D3DXComputeBoundingSphere(points, 0, sizeof(D3DXVECTOR3), &centre, &radius), D3DERR_INVALIDCALL);

    EXPECT_EQ(D3DCOLOR(D3DXCOLOR(1.5f, 0.5f, -1.0f, 1.0f)), 0xFFFF8000u);
}

} // namespace
