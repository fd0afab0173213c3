#pragma once
// The scene particle manager as the scripts' ambient scene and the effect port's scene slot.
namespace halvex::script {
class ambient_scene_t;
}

namespace halvex::effect {
// The one ambient scene over the manager; it lives as long as the program.
script::ambient_scene_t& scene_particle_scene();
} // namespace halvex::effect
