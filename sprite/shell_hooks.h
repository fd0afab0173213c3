#pragma once
// Plugs the sprite player into the frame driver: every frame ISprite::UpdateAll with the
// frame time before the processes run, and the automatic sprite draw after the planes; new
// 3-D hooks get the sprite layer's render container.
namespace halvex::sprite {
// Registers once; later calls do nothing.
void register_with_shell();
} // namespace halvex::sprite
