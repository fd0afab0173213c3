#pragma once
// A named point of a puppet (a hand, a muzzle) located in the world at the moment of asking.
#include "platform/d3d9/d3dx9math.h"

namespace halvex::puppet {

struct locater_t {
    virtual ~locater_t() = default;
    virtual const D3DXMATRIX* matrix() = 0;
    // The results are kept in the locater and overwritten by the next query of the same kind.
    virtual const D3DXVECTOR3* position() = 0;
    virtual const D3DXVECTOR3* direction() = 0;
    virtual const D3DXVECTOR3* scale() = 0;
    virtual const D3DXQUATERNION* rotation() = 0;
    virtual const D3DXVECTOR3* translation() = 0;
    virtual bool decompose(D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation) = 0;
};

} // namespace halvex::puppet
