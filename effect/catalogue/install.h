#pragma once
// Puts the catalogue's effects into their slots of the dispatcher's catalogue table.
namespace efEffect {
void InstallCatalogue();
} // namespace efEffect
