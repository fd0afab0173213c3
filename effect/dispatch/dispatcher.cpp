#include "effect/dispatch/dispatcher.h"

#include "effect/billboard/billboard.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/effect.h"
#include "effect/core/sound.h"
#include "effect/dispatch/bodies.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace efEffect::dispatch {
namespace {

// Ids whose body is its catalogue pieces in order, each given the request as it is.
struct piece_t {
    S slot;
    int count;
};
struct plain_body_t {
    int id;
    std::array<piece_t, 4> pieces;
};

constexpr plain_body_t plain_bodies[] = {
    {2, {{{S::SmokePuff, 1}}}},
    {3, {{{S::SpawnEffectId3, 1}}}},
    {4, {{{S::CSmokeBall_Create, 1}}}},
    {5, {{{S::SpawnEffectId5, 1}}}},
    {13, {{{S::SpawnHitImpactBlueRings, 1}}}},
    {14, {{{S::SpawnEffectId14, 1}}}},
    {15, {{{S::SpawnEffectId15, 1}}}},
    {16, {{{S::SpawnEffectId16, 1}}}},
    {17, {{{S::SpawnHitSparksRedRings, 1}}}},
    {20, {{{S::SpawnEffectId20, 1}}}},
    {23, {{{S::SpawnEffectId23, 1}}}},
    {24, {{{S::SpawnEffectId24, 1}}}},
    {26, {{{S::SpawnEffectId26, 1}}}},
    {27, {{{S::SpawnEffectId27, 1}}}},
    {28, {{{S::SpawnEffectId28, 1}}}},
    {29, {{{S::SpawnEffectId29, 1}}}},
    {30, {{{S::SpawnEffectId30, 1}}}},
    {31, {{{S::SpawnEffectId31, 1}}}},
    {32, {{{S::SpawnEffectId32, 1}}}},
    {33, {{{S::SpawnEffectId32, 1}}}},
    {35, {{{S::SpawnEffectId35, 1}}}},
    {39, {{{S::SpawnEffectId39, 1}}}},
    {40, {{{S::SpawnEffectId40, 1}}}},
    {41, {{{S::SpawnEffectId41, 1}}}},
    {42, {{{S::SpawnEffectId42, 1}}}},
    {45, {{{S::SpawnEffectId45, 1}}}},
    {47, {{{S::SpawnEffectId46, 1}, {S::CFireStorm, 1}}}},
    {48, {{{S::SpawnEffectId48, 1}}}},
    {50, {{{S::SpawnEffectId50, 1}}}},
    {55, {{{S::SpawnEffectId55, 1}}}},
    {56, {{{S::SpawnEffectId56, 1}}}},
    {57, {{{S::SpawnEffectId57, 1}}}},
    {58, {{{S::SpawnEffectId58, 1}}}},
    {59, {{{S::CTornado, 1}}}},
    {65, {{{S::SpawnEffectId65, 1}}}},
    {68, {{{S::CProjectile_Create, 1}}}},
    {72, {{{S::SpawnEffectId72, 1}}}},
    {73, {{{S::CProjectile, 1}}}},
    {74, {{{S::SpawnEffectId74, 1}}}},
    {75, {{{S::SpawnEffectId75, 1}}}},
    {76, {{{S::SpawnEffectId76, 1}}}},
    {78, {{{S::SpawnEffectId78, 1}}}},
    {79, {{{S::SpawnEffectId79, 1}}}},
    {80, {{{S::SpawnEffectId80, 1}}}},
    {81, {{{S::SpawnEffectId81, 1}}}},
    {82, {{{S::SpawnEffectId82, 1}}}},
    {83, {{{S::SpawnEffectId83, 1}}}},
    {87, {{{S::SpawnEffectId87, 1}}}},
    {88, {{{S::CCrush_Create, 1}}}},
    {90, {{{S::SpawnEffectId90, 1}}}},
    {92, {{{S::SpawnEffectId29, 1}, {S::SpawnEffectId81, 1}}}},
    {93, {{{S::SpawnEffectId93, 1}}}},
    {94, {{{S::SpawnEffectId94, 1}}}},
    {95, {{{S::CMorningShot, 1}}}},
    {96, {{{S::SpawnEffectId96, 1}}}},
    {98, {{{S::SpawnEffectId98, 1}}}},
    {99, {{{S::SpawnEffectId99, 1}}}},
    {103, {{{S::SpawnEffectId103, 1}}}},
    {104, {{{S::SpawnEffectId104, 1}}}},
    {107, {{{S::CBlackHole, 1}}}},
    {118, {{{S::CRotateFireBall, 1}}}},
    {128, {{{S::SpawnEffectId128, 1}}}},
    {129, {{{S::SpawnEffectId129, 1}}}},
    {130, {{{S::SpawnEffectId130, 1}}}},
    {131, {{{S::CUpperHitEx, 1}}}},
    {132, {{{S::SpawnEffectId132, 1}}}},
    {133, {{{S::CUpperHitEx, 1}}}},
    {134, {{{S::SpawnEffectId134, 1}}}},
    {135, {{{S::SpawnEffectId135, 1}}}},
    {136, {{{S::SpawnEffectId136, 1}}}},
    {137, {{{S::SpawnEffectId137, 1}, {S::CHitThrust2, 1}}}},
    {138, {{{S::SpawnEffectId138, 1}}}},
    {139, {{{S::SpawnSmokePuff, 1}}}},
    {140, {{{S::SpawnEffectId140, 1}}}},
    {141, {{{S::SpawnEffectId141, 1}}}},
    {142, {{{S::SpawnEffectId96, 1}}}},
    {144, {{{S::SpawnEffectId144, 1}, {S::SpawnEffectId137, 1}, {S::CHitThrust2, 1}, {S::CFlareBurst, 1}}}},
    {145, {{{S::SpawnEffectId99, 1}}}},
    {146, {{{S::SpawnEffectId146, 1}}}},
    {147, {{{S::SpawnEffectId146, 1}}}},
    {148, {{{S::SpawnEffectId45, 1}}}},
    {149, {{{S::CIceSpecial_Create, 1}}}},
    {150, {{{S::SpawnEffectId130, 1}}}},
    {151, {{{S::SpawnEffectId151, 1}}}},
    {152, {{{S::SpawnEffectId135, 1}}}},
    {153, {{{S::SpawnEffectId136, 1}}}},
    {155, {{{S::SpawnEffectId155, 1}}}},
    {156, {{{S::CUpperHitEx, 1}}}},
    {157, {{{S::SpawnEffectId157, 1}}}},
    {159, {{{S::SpawnEffectId159, 1}}}},
    {166, {{{S::SpawnEffectId166, 1}}}},
    {167, {{{S::SpawnHitImpactOrange, 1}}}},
    {169, {{{S::SpawnEffectId169, 1}}}},
    {170, {{{S::SpawnEffectId170, 1}}}},
    {171, {{{S::SpawnHitImpactBlue, 1}}}},
    {173, {{{S::SpawnEffectId173, 1}}}},
    {174, {{{S::SpawnEffectId174, 1}}}},
    {180, {{{S::SpawnEffectId180, 1}}}},
    {181, {{{S::SpawnEffectId181, 1}}}},
    {182, {{{S::SpawnEffectId182, 1}}}},
    {183, {{{S::SpawnEffectId61, 1}}}},
    {186, {{{S::SpawnEffectId186, 1}}}},
    {187, {{{S::SpawnEffectId187, 1}}}},
    {188, {{{S::SpawnEffectId188, 1}}}},
    {189, {{{S::SpawnEffectId189, 1}}}},
    {191, {{{S::SpawnEffectId191, 1}}}},
    {192, {{{S::SpawnEffectId62, 1}}}},
    {193, {{{S::CGodPower, 1}}}},
    {194, {{{S::CSwordSkill, 1}}}},
    {195, {{{S::CSwordSkill, 1}}}},
    {196, {{{S::CVorlaSkill7, 1}}}},
    {198, {{{S::CSwordSkill05_Create, 1}}}},
    {199, {{{S::SpawnEffectId199, 1}}}},
    {200, {{{S::SpawnEffectId200, 1}}}},
    {201, {{{S::SpawnEffectId201, 1}}}},
    {202, {{{S::SpawnEffectId202, 1}}}},
    {203, {{{S::SpawnEffectId203, 1}}}},
    {204, {{{S::SpawnEffectId204, 1}}}},
    {205, {{{S::SpawnEffectId205, 1}}}},
    {206, {{{S::CKnifeSkill04_Create, 1}}}},
    {207, {{{S::SpawnEffectId207, 1}}}},
    {209, {{{S::SpawnEffectId209, 1}}}},
    {210, {{{S::SpawnEffectId210, 1}}}},
    {224, {{{S::SpawnEffectId224, 1}}}},
    {225, {{{S::SpawnEffectId74, 1}}}},
    {226, {{{S::SpawnEffectId75, 1}}}},
    {227, {{{S::SpawnEffectId76, 1}}}},
    {228, {{{S::CKnifeSkill_Create, 1}}}},
    {229, {{{S::SpawnEffectId229, 1}}}},
    {230, {{{S::SpawnEffectId230, 1}}}},
    {231, {{{S::SpawnEffectId189, 1}}}},
    {232, {{{S::SpawnEffectId191, 1}}}},
    {233, {{{S::SpawnEffectId233, 1}}}},
    {235, {{{S::SpawnEffectId235, 1}}}},
    {236, {{{S::SpawnEffectId236, 1}}}},
    {240, {{{S::SpawnEffectId182, 1}}}},
    {241, {{{S::SpawnEffectId241, 1}}}},
    {242, {{{S::SpawnEffectId241, 1}, {S::CThunderBeam, 1}}}},
    {243, {{{S::SpawnEffectId159, 1}}}},
    {244, {{{S::SpawnEffectId210, 1}}}},
    {245, {{{S::SpawnEffectId75, 1}}}},
    {246, {{{S::SpawnEffectId229, 1}}}},
    {247, {{{S::SpawnEffectId235, 1}}}},
    {248, {{{S::SpawnEffectId201, 1}}}},
    {250, {{{S::SpawnEffectId203, 1}}}},
    {251, {{{S::SpawnEffectId204, 1}}}},
    {252, {{{S::SpawnEffectId144, 1}}}},
    {253, {{{S::CSwordSkill05_Create, 1}}}},
    {254, {{{S::CSwordSkill05_Create, 1}}}},
    {256, {{{S::SpawnEffectId205, 1}}}},
    {257, {{{S::SpawnEffectId205, 1}}}},
    {258, {{{S::SpawnEffectId188, 1}}}},
    {259, {{{S::SpawnEffectId189, 1}}}},
    {260, {{{S::SpawnEffectId191, 1}}}},
    {261, {{{S::SpawnEffectId233, 1}}}},
    {262, {{{S::SpawnEffectId235, 1}}}},
    {263, {{{S::SpawnEffectId236, 1}}}},
    {264, {{{S::SpawnEffectId264, 1}}}},
    {265, {{{S::SpawnEffectId74, 1}}}},
    {266, {{{S::SpawnEffectId75, 1}}}},
    {267, {{{S::SpawnEffectId76, 1}}}},
    {268, {{{S::SpawnEffectId201, 1}}}},
    {269, {{{S::SpawnEffectId201, 1}}}},
    {270, {{{S::SpawnEffectId201, 1}}}},
    {277, {{{S::SpawnEffectId187, 1}}}},
    {278, {{{S::CSetTrap, 1}}}},
    {279, {{{S::SpawnEffectId279, 1}}}},
    {280, {{{S::SpawnEffectId280, 1}}}},
    {284, {{{S::SpawnEffectId284, 1}}}},
    {287, {{{S::SpawnEffectId287, 1}}}},
    {288, {{{S::SpawnEffectId288, 1}}}},
    {289, {{{S::SpawnEffectId289, 1}}}},
    {291, {{{S::SpawnEffectId291, 1}}}},
    {303, {{{S::SpawnEffectId203, 1}}}},
    {304, {{{S::SpawnEffectId204, 1}}}},
    {305, {{{S::SpawnEffectId199, 1}}}},
    {306, {{{S::SpawnEffectId200, 1}}}},
    {307, {{{S::SpawnEffectId201, 1}}}},
    {311, {{{S::SpawnEffectId81, 1}}}},
    {312, {{{S::SpawnEffectId83, 1}}}},
    {313, {{{S::SpawnEffectId82, 1}}}},
    {314, {{{S::SpawnEffectId314, 1}}}},
    {315, {{{S::CDrain_Create, 1}}}},
    {316, {{{S::SpawnEffectId72, 1}}}},
    {324, {{{S::SpawnEffectId74, 1}}}},
    {325, {{{S::SpawnEffectId75, 1}}}},
    {326, {{{S::SpawnEffectId76, 1}}}},
    {330, {{{S::CFatalHit_Create, 1}}}},
    {332, {{{S::SpawnEffectId129, 1}}}},
    {333, {{{S::SpawnEffectId333, 1}}}},
    {334, {{{S::SpawnEffectId46, 1}}}},
    {335, {{{S::SpawnEffectId335, 1}}}},
    {336, {{{S::SpawnEffectId336, 1}}}},
    {337, {{{S::SpawnEffectId336, 1}}}},
    {339, {{{S::SpawnEffectId57, 1}}}},
    {340, {{{S::SpawnEffectId58, 1}}}},
    {341, {{{S::CMoveTornado, 1}}}},
    {355, {{{S::SpawnEffectId39, 1}}}},
    {356, {{{S::SpawnEffectId40, 1}}}},
    {360, {{{S::SpawnEffectId29, 1}}}},
    {361, {{{S::SpawnEffectId30, 1}}}},
    {362, {{{S::SpawnEffectId31, 1}}}},
    {363, {{{S::SpawnEffectId363, 1}}}},
    {374, {{{S::SpawnEffectId224, 1}}}},
    {375, {{{S::SpawnEffectId210, 1}}}},
    {376, {{{S::SpawnEffectId159, 1}}}},
    {377, {{{S::SpawnEffectId236, 1}}}},
    {378, {{{S::SpawnEffectId230, 1}}}},
    {379, {{{S::SpawnEffectId76, 1}}}},
    {380, {{{S::SpawnEffectId56, 1}}}},
    {381, {{{S::SpawnEffectId55, 1}}}},
    {382, {{{S::SpawnEffectId98, 1}}}},
    {383, {{{S::SpawnEffectId264, 1}}}},
    {384, {{{S::SpawnEffectId104, 1}}}},
    {386, {{{S::SpawnEffectId187, 1}}}},
    {387, {{{S::SpawnEffectId387, 1}}}},
    {388, {{{S::SpawnEffectId388, 1}}}},
    {390, {{{S::SpawnEffectId390, 1}}}},
    {391, {{{S::SpawnEffectId391, 1}}}},
    {393, {{{S::CSakura_Create, 1}}}},
    {395, {{{S::SpawnEffectId395, 1}}}},
    {399, {{{S::SpawnEffectId63, 1}, {S::SpawnEffectId82, 1}}}},
    {400, {{{S::SpawnEffectId400, 1}}}},
    {401, {{{S::SpawnEffectId401, 1}}}},
    {403, {{{S::SpawnEffectId83, 1}}}},
    {404, {{{S::SpawnEffectId404, 1}, {S::CUpper, 1}}}},
    {407, {{{S::SpawnEffectId407, 1}}}},
    {408, {{{S::SpawnEffectId407, 1}}}},
    {409, {{{S::SpawnMagicBurst, 1}, {S::CCrush, 1}}}},
    {410, {{{S::SpawnEffectId410, 1}}}},
    {411, {{{S::SpawnEffectId411, 1}}}},
    {412, {{{S::SpawnEffectId412, 1}}}},
    {413, {{{S::SpawnEffectId412, 1}}}},
    {415, {{{S::SpawnEffectId415, 1}}}},
    {419, {{{S::CWorldEnd, 1}}}},
    {420, {{{S::CWorldEnd, 1}}}},
    {421, {{{S::SpawnEffectId421, 1}}}},
    {422, {{{S::CCurseRain_Create, 1}}}},
    {423, {{{S::SpawnEffectId423, 1}}}},
    {424, {{{S::CGalaxyBall_Create, 1}}}},
    {425, {{{S::CIceberg, 1}}}},
    {426, {{{S::CCatastrophe, 1}}}},
    {427, {{{S::CTempest, 1}}}},
    {428, {{{S::SpawnEffectId428, 1}}}},
    {429, {{{S::CByako, 1}}}},
    {431, {{{S::SpawnEffectId430, 1}}}},
    {432, {{{S::SpawnEffectId430Part2, 1}}}},
    {433, {{{S::CSkillHit10_Create, 1}}}},
    {434, {{{S::SpawnEffectId144, 1}}}},
    {436, {{{S::CFireSpear, 1}}}},
    {438, {{{S::SpawnEffectId438, 1}}}},
    {439, {{{S::SpawnEffectId439, 1}}}},
    {440, {{{S::SpawnEffectId440, 1}}}},
    {441, {{{S::SpawnEffectId441, 1}}}},
    {443, {{{S::SpawnEffectId443, 1}}}},
    {444, {{{S::SpawnEffectId444, 1}}}},
    {446, {{{S::COlvaneSexy_Create, 1}}}},
    {448, {{{S::SpawnEffectId448, 1}}}},
    {449, {{{S::SpawnEffectId448, 1}}}},
    {453, {{{S::SpawnEffectId83, 1}}}},
    {460, {{{S::CUpper_Create, 1}}}},
    {462, {{{S::CFireBreath_Create, 1}}}},
    {465, {{{S::SpawnEffectId465, 1}}}},
    {466, {{{S::SpawnEffectId466, 1}}}},
    {467, {{{S::SpawnEffectId467, 1}}}},
    {487, {{{S::SpawnEffectId487, 1}}}},
    {491, {{{S::SpawnEffectId491, 1}}}},
    {499, {{{S::SpawnEffectId499, 1}}}},
    {500, {{{S::SpawnEffectId500, 1}}}},
    {503, {{{S::SpawnEffectId503, 1}}}},
    {507, {{{S::CCriticalHit, 1}}}},
    {508, {{{S::CCriticalHit, 1}}}},
    {509, {{{S::SpawnEffectId488, 1}}}},
    {513, {{{S::SpawnEffectId26, 1}}}},
    {531, {{{S::CMolotov, 1}}}},
    {532, {{{S::CMolotov, 1}}}},
    {537, {{{S::CThunder, 1}}}},
    {538, {{{S::CThunder, 1}}}},
    {539, {{{S::CThunder, 1}}}},
    {540, {{{S::SpawnEffectId540, 1}}}},
    {541, {{{S::SpawnEffectId541, 1}}}},
    {542, {{{S::SpawnEffectId542, 1}}}},
    {544, {{{S::CRotateHit, 1}}}},
    {545, {{{S::SpawnEffectId545, 1}}}},
    {547, {{{S::SpawnEffectId547, 1}}}},
    {548, {{{S::CRotateHit, 1}}}},
    {549, {{{S::SpawnEffectId549, 1}, {S::SpawnEffectId547, 1}}}},
    {552, {{{S::SpawnEffectId552, 1}}}},
    {553, {{{S::SpawnEffectId553, 1}}}},
    {554, {{{S::SpawnEffectId554, 1}}}},
    {564, {{{S::SpawnEffectId491, 1}}}},
    {565, {{{S::SpawnEffectId565, 1}}}},
    {566, {{{S::SpawnEffectId430Part2, 1}, {S::SpawnEffectId205, 1}}}},
    {567, {{{S::CFireStorm, 1}}}},
    {568, {{{S::HitSparkRing, 1}}}},
    {569, {{{S::HitSparkRingBlueDouble, 1}}}},
    {570, {{{S::HitSparkRingBlue, 1}}}},
    {571, {{{S::SpawnEffectId571, 1}}}},
    {572, {{{S::HitSparkRingColored, 1}}}},
    {573, {{{S::CHitThrust2, 1}}}},
    {574, {{{S::CHitThrust2, 1}}}},
    {575, {{{S::CGodPower, 1}}}},
    {579, {{{S::SpawnEffectId579, 1}}}},
    {585, {{{S::SpawnEffectId63, 1}, {S::SpawnEffectId585, 1}}}},
    {586, {{{S::SpawnEffectId586, 1}}}},
    {587, {{{S::SpawnEffectId587, 1}}}},
    {588, {{{S::SpawnEffectId588, 1}}}},
    {593, {{{S::SpawnEffectId15, 1}, {S::CDownHitEx, 1}}}},
    {594, {{{S::SpawnEffectId16, 1}, {S::CDownHitEx, 1}}}},
    {600, {{{S::SpawnEffectId600, 1}}}},
    {602, {{{S::SpawnEffectId76, 1}}}},
    {604, {{{S::SpawnEffectId24, 1}}}},
    {609, {{{S::SpawnEffectId609, 1}}}},
    {612, {{{S::SpawnEffectId612, 1}}}},
    {613, {{{S::SpawnEffectId554, 1}}}},
    {614, {{{S::SpawnEffectId541, 1}}}},
    {615, {{{S::SpawnEffectId545, 1}}}},
    {618, {{{S::SpawnEffectId618, 1}}}},
    {638, {{{S::SpawnEffectId638, 1}}}},
    {648, {{{S::SpawnEffectId648, 1}}}},
    {649, {{{S::SpawnEffectId649, 1}}}},
    {650, {{{S::CHitThrust3, 1}}}},
    {651, {{{S::SpawnEffectId651, 1}}}},
    {652, {{{S::CGalaxyBall_Create, 1}}}},
    {653, {{{S::CSpecialFire, 1}}}},
    {654, {{{S::SpawnEffectId654, 1}}}},
    {655, {{{S::SpawnEffectId654, 1}}}},
    {663, {{{S::SpawnEffectId663, 1}}}},
    {665, {{{S::SpawnEffectId665, 1}}}},
    {666, {{{S::SpawnEffectId428, 1}}}},
    {667, {{{S::CFire_Create, 1}}}},
    {668, {{{S::CBlizzard_Create, 1}}}},
    {669, {{{S::SpawnEffectId669, 1}}}},
    {673, {{{S::SpawnEffectId673, 1}}}},
    {675, {{{S::SpawnEffectId675, 1}}}},
    {685, {{{S::SpawnEffectId685, 1}}}},
    {696, {{{S::CTwinkle, 1}}}},
    {697, {{{S::CCircleTrap, 1}}}},
    {700, {{{S::SpawnBallWindBurst, 1}}}},
    {705, {{{S::SpawnEffectId705, 1}}}},
    {707, {{{S::SpawnEffectId707, 1}}}},
    {709, {{{S::SpawnEffectId709, 1}}}},
    {710, {{{S::SpawnEffectId710, 1}}}},
    {711, {{{S::SpawnEffectId711, 1}}}},
    {712, {{{S::SpawnEffectId712, 1}}}},
    {713, {{{S::SpawnEffectId713, 1}}}},
    {714, {{{S::SpawnEffectId714, 1}}}},
    {715, {{{S::SpawnEffectId715, 1}}}},
    {716, {{{S::SpawnEffectId716, 1}}}},
    {63, {{{S::SpawnEffectId63, 1}}}},
    {616, {{{S::CHoumeizan, 1}}}},
    {620, {{{S::CReppa, 1}}}},
    {659, {{{S::SpawnEffectId659, 1}}}},
};

// Sounds the bodies start themselves, at once and at full volume.
struct body_sounds_t {
    int id;
    std::array<const char*, 6> names;
};

constexpr body_sounds_t body_sounds[] = {
    {7, {"ef082", "ef109"}},
    {8, {"ef082", "ef109"}},
    {9, {"ef805"}},
    {10, {"ef082", "ef109"}},
    {34, {"ef072", "ef098"}},
    {35, {"ef073", "ef810", "ef098"}},
    {36, {"ef153", "ef098"}},
    {65, {"sb022"}},
    {84, {"ef810", "ef061", "ef014"}},
    {100, {"ef077b", "ef117c", "ef121"}},
    {105, {"ef075", "ef077b", "ef940"}},
    {107, {"ef146b", "ef153", "ef931", "ef940", "ef077b"}},
    {175, {"sb020"}},
    {176, {"sb020", "sb023"}},
    {178, {"ef109"}},
    {179, {"ef109"}},
    {184, {"ef078c", "ef079"}},
    {185, {"ef044", "ef073"}},
    {198, {"ef077"}},
    {208, {"ef70z"}},
    {216, {"ef064", "ef063"}},
    {217, {"ef064", "ef063"}},
    {218, {"ef064", "ef063"}},
    {219, {"ef064", "ef063"}},
    {220, {"ef925b", "ef077c", "ef048", "ef082", "ef810"}},
    {221, {"ef075", "ef104"}},
    {234, {"ef805", "ef071", "ef108"}},
    {242, {"ef146b", "ef153", "ef931", "ef803"}},
    {255, {"ef077"}},
    {285, {"sb002", "sb005", "ef064"}},
    {286, {"sb002", "sb005", "ef064", "ef060"}},
    {292, {"sb020"}},
    {293, {"sb021"}},
    {295, {"sb005"}},
    {296, {"sb006"}},
    {297, {"sb024"}},
    {298, {"sb024", "sb023"}},
    {299, {"sb021", "sb023"}},
    {300, {"sb024"}},
    {301, {"sb024", "sb023"}},
    {302, {"sb021", "sb023"}},
    {320, {"ef70z2", "ef933"}},
    {331, {"ef109"}},
    {363, {"ef072", "ef098", "ef077b"}},
    {365, {"ef072", "ef103", "ef098", "ef077b"}},
    {373, {"sc015"}},
    {385, {"ef704", "ef933", "ef061", "sb006"}},
    {394, {"ef153", "ef098"}},
    {404, {"ef064", "ef109"}},
    {409, {"ef060", "ef061"}},
    {410, {"ef073", "ef810", "ef803", "ef806"}},
    {412, {"ef153", "ef931"}},
    {435, {"ef908", "ef909", "ef933", "ef044"}},
    {436, {"ef075b", "ef109b"}},
    {441, {"sb021", "ef908", "ef909", "ef044"}},
    {442, {"sb022", "ef908", "ef909", "ef933", "ef044", "ef703"}},
    {443, {"sb021", "ef908", "ef909", "ef044"}},
    {445, {"ef037", "ef044"}},
    {447, {"ef933"}},
    {450, {"ef037"}},
    {451, {"sb020", "sb023"}},
    {452, {"sb020", "sb023"}},
    {453, {"ef098"}},
    {454, {"sb021"}},
    {464, {"ef212", "ef213"}},
    {481, {"ef073"}},
    {482, {"ef073", "ef803"}},
    {484, {"ef073"}},
    {485, {"ef073", "ef803"}},
    {490, {"ef073"}},
    {505, {"sb005"}},
    {506, {"sb005"}},
    {507, {"ef933"}},
    {508, {"sb023", "sb024"}},
    {510, {"ef802"}},
    {511, {"ef107"}},
    {512, {"ef805"}},
    {531, {"ef063", "ef064"}},
    {532, {"ef063", "ef064", "ef704"}},
    {533, {"ef063", "ef064", "ef704", "ef703"}},
    {537, {"ef153", "ef931"}},
    {538, {"ef153", "ef931", "ef930"}},
    {539, {"ef153", "ef931", "ef930", "ef803"}},
    {544, {"ef060", "ef061", "ef073", "ef810"}},
    {548, {"ef073", "ef810"}},
    {550, {"ef073"}},
    {578, {"sb006"}},
    {581, {"ef807z", "ef063", "ef064", "ef098", "ef103"}},
    {582, {"ef807z", "ef063", "ef064", "ef098", "ef103"}},
    {583, {"ef109", "ef805", "se910", "se911", "ef060", "ef073"}},
    {591, {"ef805", "ef70z2"}},
    {607, {"sb020", "sb023"}},
    {608, {"sb020", "sb023"}},
    {650, {"ef704", "ef044"}},
    {671, {"ef073", "ef060", "ef061"}},
    {700, {"ef105"}},
};

// Timed or quieter sounds of the bodies.
struct timed_sound_t {
    int id;
    const char* name;
    double delay;
    int volume;
};

constexpr timed_sound_t timed_sounds[] = {
    {94, "ef077c", 0, 100},   {94, "ef807z", 0.9, 100},  {94, "ef063", 0.9, 100},   {94, "ef064", 0.9, 100},
    {94, "ef098", 0.9, 100},  {94, "ef103", 0.9, 100},   {397, "ef077c", 0, 100},   {397, "ef807z", 1.3, 100},
    {397, "ef063", 1.3, 100}, {397, "ef064", 1.3, 100},  {397, "ef098", 1.3, 100},  {397, "ef103", 1.3, 100},
    {413, "ef153", 0, 100},   {413, "ef931", 0, 100},    {413, "ef930b", 0, 95},    {413, "ef803", 0, 100},
    {414, "ef806", 0, 100},   {414, "ef803", 0, 100},    {414, "ef095", 0.8, 100},  {414, "ef376", 0.8, 100},
    {414, "ef806", 0.8, 100}, {414, "ef803", 0.8, 100},  {456, "ef060", 0.2, 100},  {456, "ef061", 0.2, 100},
    {456, "ef073", 0.2, 100}, {456, "ef810", 0.2, 100},  {457, "ef060", 0.2, 100},  {457, "ef061", 0.2, 100},
    {457, "ef073", 0.2, 100}, {457, "ef810", 0.2, 100},  {457, "ef803", 0.2, 100},  {457, "ef806", 0.2, 100},
    {463, "ef077", 0, 100},   {463, "ef146b", 1.0, 100}, {463, "ef930b", 1.0, 100}, {708, "ef060", 0.2, 100},
    {708, "ef061", 0.2, 100}, {708, "ef073", 0.2, 100},  {708, "ef810", 0.2, 100},
};

// The ids whose main effect goes back to the caller.
constexpr std::pair<int, int> held_ranges[] = {
    {96, 105},  {107, 107}, {110, 127}, {129, 138}, {141, 147}, {149, 153}, {156, 156}, {158, 158},
    {209, 210}, {213, 214}, {278, 278}, {281, 283}, {332, 332}, {348, 349}, {372, 372}, {402, 402},
    {469, 479}, {649, 649}, {658, 658}, {670, 670}, {672, 672}, {696, 699}, {706, 706},
};

// When the scale is exactly 0 these ids take a size of their own.
float default_scale(int id)
{
    switch (id) {
    case 63:
    case 64:
    case 620: return 5.0f;
    case 616:
    case 617: return 6.0f;
    case 619: return 7.0f;
    case 659: return 3.0f;
    default: return 0.0f;
    }
}

const plain_body_t* plain_body_of(int id)
{
    static const auto index = [] {
        std::array<const plain_body_t*, last_effect_id + 1> table{};
        for (const plain_body_t& b : plain_bodies)
            table[std::size_t(b.id)] = &b;
        return table;
    }();
    return id >= 1 && id <= last_effect_id ? index[std::size_t(id)] : nullptr;
}

CEffect* plain_body(const request_t& r)
{
    CEffect* last = nullptr;
    for (const piece_t& p : plain_body_of(r.id)->pieces)
        for (int n = 0; n < p.count; ++n)
            if (CEffect* e = piece(p.slot, r).run()) last = e;
    return last;
}

const body_table_t& bodies()
{
    static const body_table_t table = [] {
        body_table_t t{};
        for (const plain_body_t& b : plain_bodies)
            t[std::size_t(b.id)] = &plain_body;
        add_family_bodies(t);
        add_placed_bodies(t);
        add_built_bodies(t);
        return t;
    }();
    return table;
}

void play_body_sounds(int id)
{
    for (const body_sounds_t& s : body_sounds) {
        if (s.id != id) continue;
        for (const char* name : s.names)
            if (name) play_sound(name);
    }
    for (const timed_sound_t& s : timed_sounds)
        if (s.id == id) play_sound(s.name, s.delay, s.volume);
}

} // namespace

D3DXVECTOR3 position_of(const request_t& r)
{
    return {r.position[0], r.position[1], r.position[2]};
}

D3DXVECTOR3 direction_of(const request_t& r)
{
    return {r.direction[0], r.direction[1], r.direction[2]};
}

void play_sound(const char* name, double delay, int volume)
{
    PlayEffectSound(name, volume, delay);
}

float uniform()
{
    return float(RandomFraction());
}

D3DCOLOR halve_alpha(D3DCOLOR colour)
{
    return (colour & 0x00ffffffu) | ((colour >> 25) << 24);
}

D3DXVECTOR3 heading(float angle)
{
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

void growing_billboard(const char* texture, const D3DXVECTOR3& p, double life, float size, D3DCOLOR colour, int layer,
                       double delay)
{
    if (CBillboard* b = SpawnGrowingBillboardSqrt(texture, p, life, size, colour, layer)) b->age -= delay;
}

void growing_primitive(const char* texture, const D3DXVECTOR3& p, double life, float size, D3DCOLOR colour,
                       double delay, const D3DXVECTOR3* axis)
{
    if (CPrimitive* b = SpawnGrowingPrimitiveSqrt(texture, p, life, size, colour, axis)) b->age -= delay;
}

void spark_balls(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double delay)
{
    SpawnSparkBalls(p, colour, 8, 0.15f, 1.1f * s, 0.6, delay);
}

void spark_circle(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double delay)
{
    SpawnHitSparkCircle(p, colour, 1.2f * s, 12, 0.5f, 0.8, delay);
}

} // namespace efEffect::dispatch

namespace efEffect {

bool IsHeldEffectId(int id)
{
    return std::any_of(std::begin(dispatch::held_ranges), std::end(dispatch::held_ranges),
                       [id](const auto& r) { return id >= r.first && id <= r.second; });
}

} // namespace efEffect

CEffect* DispatchEffect(const halvex::core::EffectRequest& request)
{
    using namespace efEffect::dispatch;
    const int id = request.id;
    const body_fn body = id >= 1 && id <= last_effect_id ? bodies()[std::size_t(id)] : nullptr;
    if (!body) {
        // An id without a case shows nothing; it is named once in the log.
        efEffect::LogOnce("effect id:" + std::to_string(id),
                          "DispatchEffect: warning: no effect for id(" + std::to_string(id) + ")");
        return nullptr;
    }
    CEffect* main = nullptr;
    if (request.scale == 0.0f && default_scale(id) != 0.0f) {
        request_t scaled = request;
        scaled.scale = default_scale(id);
        main = body(scaled);
    } else {
        main = body(request);
    }
    play_body_sounds(id);
    return efEffect::IsHeldEffectId(id) ? main : nullptr;
}
