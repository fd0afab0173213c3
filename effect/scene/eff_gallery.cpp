#include "effect/scene/eff_gallery.h"

#include "base/log.h"
#include "core/effect_port.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace tarquen {
namespace {

// The effects of the catalogue's first list: smoke and explosions, hit bursts, slashes,
// status clouds, magic squares and auras, wind, spark rings.
std::vector<int> first_list()
{
    std::vector<int> ids = {1, 6, 139, 140, 154, 166, 167, 169, 170, 171, 173, 174};
    for (int id = 480; id <= 486; ++id)
        ids.push_back(id);
    for (int id : {489, 490, 578, 600, 601})
        ids.push_back(id);
    for (int id = 492; id <= 503; ++id)
        ids.push_back(id);
    for (int id : {9, 510, 511, 512, 57, 58, 59, 339, 340, 341, 568, 569, 570, 571, 572})
        ids.push_back(id);
    return ids;
}

// The second list: ice needles, the pillar, glaciations, walls, clusters, icicles and ice
// balls; blizzards, the smoke vortex, the black hole and dot spheres; healings, heals and
// point cures; power-up auras, glint stars, the gathering flash, an aria; the two animated
// cut-ins. Effects that stay until their owner ends them (enchantments, still cut-ins) are
// left out.
std::vector<int> second_list()
{
    return {99,  145, 149, 146, 487, 336, 337, 534, 535, 536, 654, 655, 673, 100, 665, 668, 669, 684, 685,
            107, 128, 675, 21,  22,  213, 281, 318, 348, 7,   8,   10,  177, 211, 407, 129, 555, 556};
}

// The effects of the catalogue's third list: rotating, wave and downward hits, fire bottles,
// fires and a flying fireball, the crush and the critical hit, the paper spirit, drills, sweeps,
// thunder, sword waves, thunder pillars and upper-cut columns. The lasting marks (696..699)
// never end, so they are left out.
std::vector<int> third_list()
{
    return {84,  550, 552, 553, 594, 618, 335, 60,  526, 409, 507, 705,
            184, 224, 433, 241, 105, 195, 196, 617, 43,  85,  460, 712};
}

// The fifth list: the laser and the last curse, notes, the falling strike, the skill flash, the
// wind-ring burst, the strike bursts with their streaks, spirals, shards and bolts, the
// knife slashes with their bursts, the pillar of light, the slash bursts red and yellow, the
// spinning blows and the skill hit; the thrust hits, the flare burst, glow blades, poison
// bubbles and blood splashes, and the ice needle row with the red-orange, blue and lightning
// thrusts (the ids that only repeat another's body are left out); then the machine-gun shot,
// the shear hits and the explosion bursts.
std::vector<int> fifth_list()
{
    return {220, 221, 603, 208, 180, 222, 700, 321, 322, 323, 468, 201, 434, 309, 660, 661, 662, 716, 157, 228, 435,
            65,  159, 710, 616, 540, 541, 545, 614, 615, 205, 256, 257, 566, 185, 137, 138, 141, 144, 573, 574, 576,
            577, 26,  513, 467, 190, 90,  249, 189, 191, 233, 255, 385, 650, 651, 209, 186, 465, 187, 277, 386};
}

// The fourth list: fire shots, fireballs thrown down and spiralling out, fire breaths, the
// angled fireball, fire bursts, rows of ground flames, the upper hits with their bombs, and the
// streak fans, rocks and bolts around them; the railguns, wooden, magic and charged arrows;
// thunder volts, the lightning volt, ball lightning and the three thunderstorms; then the
// special fire's rain of fireballs and stone bursts, with its explosion sprites.
std::vector<int> fourth_list()
{
    return {96,  142, 114, 115, 116, 117, 158, 110, 111, 112, 113, 118, 462, 216, 217, 119, 120,
            121, 122, 123, 124, 125, 97,  126, 143, 131, 133, 156, 592, 642, 130, 150, 132, 134,
            135, 152, 136, 153, 151, 104, 384, 74,  75,  76,  271, 272, 273, 69,  70,  71,  274,
            275, 276, 102, 127, 342, 343, 664, 103, 488, 509, 537, 538, 539, 653, 98,  382, 671};
}

// The sixth list: the drains in blue, purple and green, the small fast drains and the rising
// motes; the area healing, the light healing columns, the combo ring and the blue and orange hits
// with their shock rings; the fire storm and god power upward and along the facing; the rising
// bubble and the bubble hit; cherry petals, maple and ginkgo leaves and feathers falling, petals
// rising, leaves over the healings; the piercing thrust plain and with smoke; the sword skills
// (the red pillar, the smoke spirals with their openings, the smoke opening, the three-flash
// slashes in their colours and the smoke whirl), the wind blade and the knife flurries, the
// spinning blow, the rock blast and the ring pillars, and the web's flash and spark burst. The
// yin-yang and the flower light (706, 402), the web trap and the ground fires stand until their
// owner lets them go, so they are left out.
std::vector<int> sixth_list()
{
    return {315, 72,  316, 81,  92,  311, 82,  313, 399, 565, 155, 83,  312, 403, 453, 464, 314,
            23,  20,  24,  390, 5,   13,  14,  15,  16,  17,  47,  210, 567, 67,  193, 284, 287,
            701, 702, 703, 704, 585, 393, 392, 554, 613, 197, 198, 255, 202, 61,  175, 176, 451,
            452, 607, 608, 609, 206, 66,  389, 207, 229, 230, 188, 62,  234, 235, 236, 279, 280};
}

// The projectiles, explosions and bursts of the last third: the plain, glowing and bursting
// arrows; the explosion domes, the explosions with their hit glows and sparks; the crushed-ground
// field; the combo rings with their glow rings and the magic square; the poison clouds, bubble
// columns and the wind spindle; the ring stacks and the starburst.
std::vector<int> bursts_list()
{
    return {19, 68, 73, 77, 264, 383, 285, 286, 288, 289, 88,  7,   8,   9,   10,  29, 30,
            31, 32, 33, 34, 35,  92,  360, 361, 362, 363, 395, 581, 388, 638, 648, 588};
}

// The ailments, cures, bombs and dark magic: the failed item's smoke, blinding, the lowered status
// streaks in their colours, the spider webs and the poison spirals with the double cloud; the
// cures, the revivals and the fortune; then the fire bomb with its meteors, the blue bomb with
// its ice chain, the dark magic quiet and loud, and the purple burst.
std::vector<int> ailments_list()
{
    return {37,  364, 365, 38, 357, 39, 355, 40,  356, 391, 93,  396, 94,  397,
            711, 27,  28,  89, 366, 25, 317, 416, 713, 211, 212, 345, 346, 663};
}

// The fatal hits and magic bursts, the crush, ice, thunder and fire fields, and the area bursts
// of every type and width.
std::vector<int> fields_list()
{
    return {330, 394, 409, 543, 580, 456, 457, 708, 55,  381, 410, 411, 56,  380, 48,  414, 50,  412, 413, 51,  52, 53,
            54,  714, 715, 623, 624, 625, 597, 598, 599, 635, 636, 637, 629, 630, 631, 632, 633, 634, 626, 627, 628};
}

// The fire shots in their colours, the frying pan, the strike pair and the strike rain, the heart
// pop, the impact ring, the debris with its pillar and streaks, the blue and rotating hits, the
// whirlwind, and the curse rain; the smoke ball, the Reppa burst and the flying magic hits, the
// slash rings and the petal storm, the gathering flashes, and the fire spears, weapon volleys
// and the flash of the turning cylinders, and the talismans.
std::vector<int> strikes_list()
{
    return {78,  79,  659, 95,  400, 429, 80,  401, 404, 405, 430, 431, 432, 466, 566, 422, 4,   64,  620, 63,  399,
            585, 612, 709, 586, 587, 87,  387, 619, 491, 564, 436, 438, 439, 440, 444, 448, 449, 445, 446, 447, 450};
}

// The grand spells: the galaxy balls bright and dark, the catastrophe, the iceberg, the world
// end (both of its ids) and the spell circles. The longest come first so that the list ends
// soon after its last effect; the held energy ball and magma never end, so they are left out.
std::vector<int> grand_spells_list()
{
    return {424, 652, 426, 425, 419, 420, 415, 421, 423};
}

bool IsArrow(int id)
{
    return (id >= 69 && id <= 71) || (id >= 74 && id <= 76) || (id >= 271 && id <= 276) || id == 19 || id == 68 ||
           id == 73;
}

// Thrown fire starts above the stage and is aimed so that it comes down onto it: fireballs
// straight or a quarter turn down, shots at their own speed in a short arc, rows of three
// flames. The sideways streak fans and the rising bolts take a length.
void AimThrownFire(halvex::core::EffectRequest& r)
{
    if ((r.id >= 110 && r.id <= 113) || (r.id >= 119 && r.id <= 125)) {
        r.position[1] += 6;
        r.param = r.id <= 113 ? -1.0f : 0.25f;
    } else if ((r.id >= 114 && r.id <= 117) || r.id == 158 || r.id == 96 || r.id == 142) {
        r.position[1] += 3;
        r.param = 0;
        r.param2 = r.id >= 114 && r.id <= 117 ? 5.0f : 0.5f;
    } else if (r.id == 97 || r.id == 126 || r.id == 143) {
        r.param = 3;
    } else if (r.id == 135 || r.id == 136 || r.id == 152 || r.id == 153) {
        // The length of the sideways fan: four puffs of smoke and, for 136, three bombs.
        r.param = 9;
    } else if (r.id == 151) {
        // The height the bolts rise to.
        r.param = 8;
    }
}

// Arrows cross the stage from the left, a little above it, to its right in 1 s; the railgun
// fires from the left across it.
void AimArrows(halvex::core::EffectRequest& r)
{
    if (r.id == 104 || r.id == 384) {
        r.position[0] -= 5;
        r.position[1] += 1;
    } else if (IsArrow(r.id)) {
        r.direction = {r.position[0] + 5, r.position[1], r.position[2]};
        r.position[0] -= 5;
        r.position[1] += 2;
    }
}

// The first list of the last part of the catalogue: the pop-ups over units, the miss and
// level-up words and the numbers in each row of the digit sheet.
std::vector<int> popups_list()
{
    return {687, 688, 689, 690, 691, 692, 693, 694, 695};
}

// The pop-ups show a number of three digits.
void AimPopups(halvex::core::EffectRequest& r)
{
    if (r.id >= 689 && r.id <= 695) r.number = 128;
}

// Every id of the six lists once, in their order.
std::vector<int> whole_catalogue(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    std::set<int> seen;
    for (const std::vector<int>& part : parts)
        for (const int id : part)
            if (seen.insert(id).second) out.push_back(id);
    return out;
}

// The tempest with the fire spiral and wind rings, the trap markers of each glow, the seal
// cards, the strobe, the resonance, the thunder strike and the capture.
std::vector<int> markers_list()
{
    return {427, 428, 666, 667, 441, 442, 443, 469, 470, 471, 472, 473, 474,
            475, 476, 477, 478, 479, 645, 646, 647, 579, 583, 584, 591};
}

bool IsTrapMarker(int id)
{
    return id >= 469 && id <= 479;
}

const std::map<std::string, std::vector<int>>& lists()
{
    static const std::map<std::string, std::vector<int>> named = {
        {"11-1", first_list()},
        {"11-2", second_list()},
        {"11-3", third_list()},
        {"11-4", fourth_list()},
        {"11-5", fifth_list()},
        {"11-6", sixth_list()},
        {"12-1", whole_catalogue({bursts_list(), popups_list()})},
        {"12-4", whole_catalogue({ailments_list(), fields_list()})},
        {"12-5", strikes_list()},
        {"12-6", whole_catalogue({grand_spells_list(), markers_list()})},
        {"11-all",
         whole_catalogue({first_list(), second_list(), third_list(), fourth_list(), fifth_list(), sixth_list()})},
    };
    return named;
}

} // namespace

const std::vector<int>* effect_gallery_t::List(const std::string& name)
{
    const auto it = lists().find(name);
    return it == lists().end() ? nullptr : &it->second;
}

std::vector<int> effect_gallery_t::Parse(const std::string& request)
{
    std::vector<int> out;
    std::string text = request;
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (const std::vector<int>* list = List(word)) {
            out.insert(out.end(), list->begin(), list->end());
            continue;
        }
        char* end = nullptr;
        const long id = std::strtol(word.c_str(), &end, 10);
        if (end && *end == '\0' && id >= 1 && id <= 716)
            out.push_back(int(id));
        else
            log_printf("effect-gallery: warning: not an effect id or list(%s)", word.c_str());
    }
    return out;
}

bool effect_gallery_t::Start(const char* request, const D3DXVECTOR3& at)
{
    std::vector<int> parsed = Parse(request ? request : "");
    if (parsed.empty()) {
        log_printf("effect-gallery: error: nothing to show in(%s)", request ? request : "");
        return false;
    }
    DropMarker();
    ids = std::move(parsed);
    next = 0;
    current = 0;
    countdown = 0;
    peak = 0;
    centre = at;
    running = true;
    log_printf("effect-gallery: %u effects", unsigned(ids.size()));
    return true;
}

effect_gallery_t::~effect_gallery_t()
{
    DropMarker();
}

void effect_gallery_t::DropMarker()
{
    delete marker;
    marker = nullptr;
}

void effect_gallery_t::Stop()
{
    if (running && current) LogCurrent();
    running = false;
    DropMarker();
}

void effect_gallery_t::LogCurrent() const
{
    log_printf("effect-gallery: id %d peak %u billboards", current, unsigned(peak));
}

void effect_gallery_t::Update(double dt)
{
    if (!running) return;
    peak = std::max(peak, LiveBillboardCount());
    countdown -= dt;
    if (countdown > 0) return;
    if (current) LogCurrent();
    DropMarker();
    if (next >= ids.size()) {
        running = false;
        log_printf("effect-gallery: done");
        return;
    }
    current = ids[next++];
    peak = 0;
    countdown += spacing;
    if (IsTrapMarker(current)) {
        if ((marker = DispatchEffect(Request(current, centre)))) {
            if (!(marker->flags & CEffect::flag_registered)) marker->RegisterEffect(1);
            marker->flags |= CEffect::flag_kept;
        }
    } else {
        PlayKept(current, centre);
    }
    peak = std::max(peak, LiveBillboardCount());
}

halvex::core::EffectRequest effect_gallery_t::Request(int id, const D3DXVECTOR3& at)
{
    halvex::core::EffectRequest request;
    request.id = id;
    request.position = {at.x, at.y, at.z};
    request.direction = {at.x + 8, at.y, at.z};
    request.orientation = {1, 0, 0};
    request.scale = 2;
    request.variant = 1;
    request.param = 1;
    request.param2 = 1;
    AimThrownFire(request);
    AimArrows(request);
    AimPopups(request);
    // The thunder fields that take their count from the request show a diamond of three.
    if (id == 52 || id == 54) request.param = 3;
    return request;
}

void effect_gallery_t::PlayKept(int id, const D3DXVECTOR3& at)
{
    // A held effect comes back to its requester: the gallery lets the table keep it.
    if (CEffect* held = DispatchEffect(Request(id, at)); held && !(held->flags & CEffect::flag_registered))
        held->RegisterEffect(1);
}

std::size_t LiveBillboardCount()
{
    std::size_t n = 0;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (const CVertexMgr* manager = GetVertexManager(layer)) n += manager->HeldCount();
    return n;
}

} // namespace tarquen
