#pragma once
// Puts the catalogue's effects into their slots of the dispatcher's catalogue table.
namespace efEffect {
void InstallCatalogue();
// The ice, storm, healing, aura and cut-in effects' slots (InstallCatalogue calls it).
void InstallIceAndHealing();
} // namespace efEffect
