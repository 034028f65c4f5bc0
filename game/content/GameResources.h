#pragma once
// Everything the behaviours load by name: sprites, materials, clips and templates. Made in code at
// start-up (pictures drawn, sounds synthesised) and registered with eng::Resources.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/audio.h"
#include "eng/render.h"

namespace content {

// The pictures and sounds, made (or read from the cache folder) but not yet registered.
struct MadeContent {
  std::vector<std::shared_ptr<eng::Sprite>> sprites;
  std::vector<std::shared_ptr<eng::AudioClip>> clips;
  std::vector<std::string> notes;  // log lines for the game thread
};
// Makes them. This touches nothing shared, so it may run on another thread (while the window
// opens, say); loadResources takes the result.
std::shared_ptr<MadeContent> makeContent(bool useCache);

// Builds and registers every resource once per process; later calls do nothing. Without content
// made beforehand it makes its own (reading the cache folder when useGeneratedCache is on).
void loadResources(std::shared_ptr<MadeContent> made = nullptr);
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
