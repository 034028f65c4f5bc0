#pragma once
// Everything the behaviours load by name: sprites, materials, clips and templates, made in code
// (pictures drawn, sounds synthesised) and registered with eng::Resources. The menu's share is
// made before its first frame; the battle's is a list of preparation jobs that run while the
// loading panel is up (or all at once when a battle is opened directly).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/render.h"
#include "game/content/art/Art.h"

namespace content {

// What the menu scene shows (see menuAfterFirstFrame for the rest). Makes only what is missing.
void loadMenuResources();
// The same as one job, whose work may run on another thread (while the window opens, say). In a
// page, which has no other thread, it leaves out what menuAfterFirstFrame makes.
eng::PreparationJob menuPreparation();
// What the menu needs and its first frame does not, for Engine::prepareSoon: in a page, the
// menu's music (no page may sound before the player's first tap anyway); elsewhere nothing.
std::vector<eng::PreparationJob> menuAfterFirstFrame();
// One step of the start, which may take several calls: each works until `until` (or a little
// past it) and says whether the step is done.
struct StartStep {
  std::string name;
  std::function<bool(std::chrono::steady_clock::time_point until)> run;
};
// The menu's share as many small steps, each a picture (painted a slice at a time) or a sound,
// the last one the rest of menuPreparation's: a page runs them between the browser's own tasks,
// so no task of its start holds the page for long.
std::vector<StartStep> menuSteps();
// With the cache on, pictures and sounds that an earlier run of the same build made are read from
// the cache folder, and what has to be made is kept there. Off by default (tests, tools); a
// damaged or stale file is made again without a word.
void useGeneratedCache(bool on);
// The jobs that make what only the battle needs and is not made yet (none once it all exists).
std::vector<eng::PreparationJob> battlePreparation();
// What a battle uses, made at once where missing (a battle, or a panel of it, built directly): the
// menu's share and the battle's, with the background chosen in the menu. Makes only what is missing.
void loadBattleResources();
// Everything at once, every full background included (tests, tools, the showcase). Makes only what
// is missing.
void loadResources();

// Sprites and clips that scenes link directly rather than load by name. One let go of by
// releaseUnused is made again when asked for (read back from the cache folder where it is on).
eng::SpritePtr sprite(std::string_view name);
eng::AudioClipPtr clip(std::string_view name);
// The same, except for a clip made after the first frame (menuAfterFirstFrame): that one only if
// it is made already, else nothing (for a source that names its clip and starts it on arrival).
eng::AudioClipPtr clipOrLater(std::string_view name);
// Lets go of every picture and clip nothing uses (no object of the scene, no template): the menu's
// pictures in a battle, the battle's songs in the menu. Called once a scene is built. A page,
// whose content store hands each entry over only once, keeps everything.
void releaseUnused();

// Every picture the game has, by name, with what paints it (tests, tools).
const std::map<std::string, std::function<art::Picture()>, std::less<>>& pictureMakers();

// Resource names of the art the scenes use.
namespace names {
inline constexpr const char* kPlane = "plane";              // followed by 0..9
inline constexpr const char* kBullet = "bullet";            // followed by 0..4
inline constexpr const char* kEnemyBullet = "enemyBullet";  // followed by 0..12
inline constexpr const char* kBackgroundPreview = "bgPreview";  // followed by 1..5
}  // namespace names

}  // namespace content
