#include "effect/catalogue/headed_beam.h"

#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/texture.h"
#include "effect/lightning/beam.h"

namespace efEffect {

CEffectBeam* MakeHeadedBeam(const headed_beam_t& look)
{
    auto* beam = new CEffectBeam(0x96FFFFFF, look.fadeAlongTrail, look.pointLife, look.width, -20);
    beam->flags |= CEffect::flag_kept;
    beam->UnregisterEffect();
    if (!LoadEffectTexture(&beam->texture, look.texture)) WarnOnce("picture", look.texture);
    beam->uLeft = look.uLeft;
    beam->uRight = look.uRight;
    beam->zEnable = 0;
    for (const char* texture : {"shine_00", "ball_02"}) {
        auto* head =
            new CBillboard(look.headLife, Desc(look.headAt, look.headSize, look.headSize, 0, look.headColour), 5);
        LoadEffectTexture(&head->texture, texture);
        head->zEnable = 0;
        FadeInOut(*head, 0.1f, 0.8f);
        beam->AddChild(head);
    }
    return beam;
}

} // namespace efEffect
