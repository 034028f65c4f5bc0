#pragma once
// Everything the behaviours load by name: sprites, materials, clips and templates. Made in code at
// start-up (pictures drawn, sounds synthesised) and registered with eng::Resources.
#include <memory>
#include <string_view>
#include <vector>

#include "eng/audio.h"
#include "eng/render.h"

namespace content {

// Builds and registers every resource once per process; later calls do nothing.
void loadResources();
// With the cache on, loadResources reads the pictures and sounds that an earlier run of the same
// build made from the cache folder, and keeps what it had to make there. Off by default (tests).
void useGeneratedCache(bool on);

// Sprites and clips that scenes link directly rather than load by name.
eng::SpritePtr sprite(std::string_view name);
eng::AudioClipPtr clip(std::string_view name);

// Resource names of the art the scenes use.
namespace names {
inline constexpr const char* kPlane = "plane";              // followed by 0..9
inline constexpr const char* kBullet = "bullet";            // followed by 0..4
inline constexpr const char* kEnemyBullet = "enemyBullet";  // followed by 0..12
}  // namespace names

}  // namespace content
