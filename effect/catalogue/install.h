#pragma once
// Puts the catalogue's effects into their slots of the dispatcher's catalogue table.
namespace efEffect {
void InstallCatalogue();
// The hits, fires, lasting marks, drills, sweeps, thunder and upper-cut columns.
void InstallSkillCatalogue();
// The ice, storm, healing, aura and cut-in effects' slots (InstallCatalogue calls it).
void InstallIceAndHealing();
// The laser, notes, light tubes, strikes, slashes, shots and needles (InstallCatalogue calls it).
void InstallStrikeCatalogue();
// The thrown and breathed fire's, the special fire's and the shots' slots (InstallCatalogue calls it).
void InstallFireCatalogue();
// The railgun and the arrows' slots (InstallCatalogue calls it).
void InstallArrowCatalogue();
// The thunder, thrusts, poison bubbles, blood splashes and ice needle's slots (InstallCatalogue
// calls it).
void InstallThunderAndThrusts();
// The bubbles, falling petals and the piercing thrust's slots (InstallCatalogue calls it).
void InstallBubblesAndPetals();
// The drains and motes, the area healing with its small hits, the fire storm and god power's
// slots (InstallCatalogue calls it).
void InstallDrainsAndHealing();
// The sword and knife skills, the blow and ring-pillar bursts, the web trap and the ground fire
// (InstallCatalogue calls it).
void InstallBladeCatalogue();
// The numbers and words over units (InstallCatalogue calls it).
void InstallPopups();
// The arrows, explosions, the crushed-ground field, the poison clouds and glow rings, and the
// ring and star bursts (InstallCatalogue calls it).
void InstallProjectilesAndBursts();
// The ailments, cures and revivals, the fortune, the two bombs and the dark magic
// (InstallCatalogue calls it).
void InstallAilmentsAndCures();
// The fatal hit, the magic bursts, the crush, ice, thunder and fire fields and the area bursts
// (InstallCatalogue calls it).
void InstallFieldCatalogue();
// The fire shots, the frying pan and the strikes, the impact and debris bursts and the curse
// rain (InstallCatalogue calls it).
void InstallStrikesAndDebris();
// The galaxy ball, the world end, the iceberg, the catastrophe and the spell circles
// (InstallCatalogue calls it).
void InstallGrandSpells();
// The tempest, the fire spiral and wind rings, the trap markers and seal cards, the capture rings,
// the strobe and the thunder strike (InstallCatalogue calls it).
void InstallMarkersAndCaptures();
// The smoke ball, the flying swirls and hits, the slash rings, the gathering flashes, the fire
// spears and volleys and the talismans (InstallCatalogue calls it).
void InstallFlyingAndVolleys();
} // namespace efEffect
