// The browser entry point. The browser owns the loop: it calls frame() once per animation frame,
// and the page (page.js) calls the exported functions below for the tab's visibility, the back
// button and the browser tests.
#include <SDL.h>
#include <emscripten.h>
#include <malloc.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "common/GameApp.h"
#include "eng/engine.h"
#include "eng/graphics.h"
#include "eng/log.h"
#include "eng/platform.h"
#include "eng/services.h"
#include "eng/storage/files.h"
#include "game/replay/RunDirector.h"
#include "game/replay/RunLink.h"
#include "game/replay/RunStore.h"
#include "game/scenes/GameSettings.h"

namespace {

// The page's side of things (page.js, pre.js).
EM_JS(void, tellPageStopped, (const char* reason), {
  if (Module['vantorelStopped']) Module['vantorelStopped'](UTF8ToString(reason));
});
EM_JS(void, tellPageFirstFrame, (), {
  if (Module['vantorelFirstFrame']) Module['vantorelFirstFrame']();
});
EM_JS(void, tellPageMaking, (double share), {
  if (Module['vantorelMaking']) Module['vantorelMaking'](share);
});
EM_JS(void, tellPageStartupDone, (), {
  if (Module['vantorelStartupDone']) Module['vantorelStartupDone']();
});
// The board beside the site: its own origin's /board/, which the site's server passes on.
EM_JS(void, pageBoardAddress, (char* out, int size), {
  stringToUTF8(location.origin + '/board/', out, size);
});
// Every write is followed by a store of the data folder; its answer comes back through
// vantorel_kept, numbered with the writes it took.
EM_JS(void, storeDataFolder, (double write), { Module['vantorelPersist'](write); });

std::unique_ptr<app::GameApp> game;
double lastFrameMs = 0;  // 0: the next frame has no previous one to measure from
bool firstFrameDrawn = false;
bool startupDone = false;
bool coveredAtStart = false;
bool backHeld = false;
std::string debugText;

// The page's back button arrives as the back key of the platform layer, so the game sees one
// back key on every device.
void sendBackKey(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.keysym.sym = SDLK_AC_BACK;
  SDL_PushEvent(&e);
}

void stop(const std::string& reason) {
  emscripten_cancel_main_loop();
  game.reset();
  tellPageStopped(reason.c_str());
}

// The player chose Exit, which a page cannot carry out: the game holds still and silent under the
// page's "Tap to play again", and that one tap starts it again at its menu (vantorel_play_again).
bool waitingToPlayAgain = false;
void waitToPlayAgain() {
  emscripten_pause_main_loop();
  game->onHidden(false);
  waitingToPlayAgain = true;
  tellPageStopped("");
}

// How long one task of the start may run before the browser gets its thread back (for the
// loading bar, a tap, its own work). A picture is painted a slice at a time within it.
constexpr double kStartSliceMs = 12;
bool starting = true;

// The start, in steps, one slice of them per task; tasks follow each other at once (not at the
// display's beat) until the first scene is built, and frames at the display's beat from then on.
bool startSlice() {
  const double until = emscripten_get_now() + kStartSliceMs;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(int64_t(kStartSliceMs * 1000));
  try {
    while (game->startStep(deadline))
      if (emscripten_get_now() >= until) {
        tellPageMaking(game->startShare());
        return true;
      }
  } catch (const std::exception& e) {
    eng::logError(std::string("The game could not start: ") + e.what());
    stop(e.what());
    return true;
  }
  tellPageMaking(1);
  starting = false;
  // The first frames make their textures (every picture and label the menu shows) a slice at a
  // time, still behind the loading screen; the first one that holds nothing back is the first
  // frame.
  game->platform().renderSystem().setTextureMakingBudget(kStartSliceMs / 1000.0);
  return false;
}

void frame() {
  if (starting && startSlice()) return;
  const double now = emscripten_get_now();
  const double dt = lastFrameMs > 0 ? (now - lastFrameMs) / 1000.0 : 1.0 / 60.0;
  lastFrameMs = now;
  const bool releaseBack = backHeld;
  backHeld = false;
  try {
    if (!game->frame(dt)) {
      waitToPlayAgain();
      return;
    }
  } catch (const std::exception& e) {
    eng::logError(std::string("The game stopped: ") + e.what());
    stop(e.what());
    return;
  }
  // The press was read in this frame; the release goes to the next one.
  if (releaseBack) sendBackKey(false);
  if (!firstFrameDrawn) {
    if (game->platform().renderSystem().lastFrameStats().heldBack > 0) return;
    game->platform().renderSystem().setTextureMakingBudget(0);
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    game->firstFrameShown();
    firstFrameDrawn = true;
    // The page answers by covering the game with "Tap to play" (vantorel_hidden, from inside
    // this call): the game holds still, but nobody left a battle.
    coveredAtStart = true;
    tellPageFirstFrame();
    coveredAtStart = false;
  } else if (!startupDone && !game->engine().hasWorkForLater()) {
    // What the game makes just after its first frame is made: the page may read the rest of what
    // it keeps.
    startupDone = true;
    tellPageStartupDone();
  }
}

}  // namespace

extern "C" {

// The game's one-line JSON snapshot; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vantorel_debug_state() {
  debugText = game ? game->debugState() : std::string("{}");
  return debugText.c_str();
}

// Bytes the heap has taken from the WebAssembly memory so far: its peak, as the allocator does not
// give memory back (for scripts/web-bench --heap).
EMSCRIPTEN_KEEPALIVE double vantorel_debug_heap() {
  return double(mallinfo().arena);
}

// The save file's record as JSON, or "null"; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vantorel_debug_saved() {
  debugText = game ? game->debugSavedRecord() : std::string("null");
  return debugText.c_str();
}

// Where a widget is drawn (see GameApp::debugWidget); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vantorel_debug_widget(const char* name) {
  debugText = game ? game->debugWidget(name) : std::string("null");
  return debugText.c_str();
}

// Ends the current run through the game's own game-over path (for the save test).
EMSCRIPTEN_KEEPALIVE int vantorel_debug_end_run() {
  return game && game->debugEndRun() ? 1 : 0;
}

// The page's answer for a store of the data folder that took writes up to `write`: an empty
// reason when they are stored.
EMSCRIPTEN_KEEPALIVE void vantorel_kept(double write, const char* reason) {
  eng::storage::reportKept(uint64_t(write), reason ? reason : "");
}

// One hit on the plane through its own damage path (for the lives test).
EMSCRIPTEN_KEEPALIVE int vantorel_debug_hit() {
  return game && game->debugHit() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vantorel_back() {
  if (!game || backHeld) return;
  sendBackKey(true);
  backHeld = true;
}

EMSCRIPTEN_KEEPALIVE void vantorel_hidden() {
  if (game) game->onHidden(!coveredAtStart);
}

// The page covers the game (its upright screen): time stands still, nobody left the battle.
EMSCRIPTEN_KEEPALIVE void vantorel_covered() {
  if (game) game->onHidden(false);
}

EMSCRIPTEN_KEEPALIVE void vantorel_shown() {
  // No animation frames ran while hidden; measuring from the last one would be one huge step.
  lastFrameMs = 0;
  if (game) game->onShown();
}

// The page's "Tap to play again" after Exit: 1 once the game plays its menu again, 0 when there is
// no game waiting (the page then loads itself again).
EMSCRIPTEN_KEEPALIVE int vantorel_play_again() {
  if (!game || !waitingToPlayAgain) return 0;
  waitingToPlayAgain = false;
  lastFrameMs = 0;
  game->playAgain();
  emscripten_resume_main_loop();
  return 1;
}

// The page left full screen by the browser's own means: the setting follows.
EMSCRIPTEN_KEEPALIVE void vantorel_fullscreen_left() {
  if (GameSettings::get(GameSettings::Setting::Fullscreen))
    GameSettings::set(GameSettings::Setting::Fullscreen, false);
}

// The address links to runs point at: the page's own.
EMSCRIPTEN_KEEPALIVE void vantorel_set_site(const char* address) {
  RunLink::setSiteAddress(address);
}

// Plays the run of a link's fragment (the base64url after "#run="); 0, with one log line, when
// it cannot be played here.
EMSCRIPTEN_KEEPALIVE int vantorel_watch_link(const char* text) {
  if (!game) return 0;
  std::optional<std::string> bytes = RunLink::fromBase64url(text);
  RunReadResult run;
  if (bytes) run = decodeRun(*bytes, RunStore::contentId());
  if (!run.run) {
    eng::log("Cannot play the linked run: " +
             (bytes ? run.why : std::string("the link is damaged")));
    eng::Services::toast().show("This run cannot be played here");
    return 0;
  }
  game->runs().watch(std::move(*run.run));
  return 1;
}

// The link to the run the score panel shows, or "" (for the browser tests).
EMSCRIPTEN_KEEPALIVE const char* vantorel_debug_run_link() {
  std::optional<RunRecord> run = game ? game->runs().runJustEnded() : std::nullopt;
  debugText = run ? RunLink::linkTo(*run) : std::string();
  return debugText.c_str();
}

// Frames a battle runs per frame shown, live or watched (for the browser tests' long runs).
EMSCRIPTEN_KEEPALIVE void vantorel_debug_speed(int frames) {
  if (game) game->setBattleSpeed(frames);
}

}  // extern "C"

int main() {
  eng::storage::setKeptLater(true);
  // The page found no IndexedDB: the data folder lives in memory and is gone with the page.
  if (EM_ASM_INT({ return Module['vantorelSavesOff'] ? 1 : 0; }))
    eng::storage::setNotLasting("this browser keeps no data for this page");
  eng::storage::setAfterWriteHook([] { storeDataFolder(double(eng::storage::writeCount())); });
  try {
    app::GameAppOptions options;
    options.startInSteps = true;
    char board[512] = {};
    pageBoardAddress(board, sizeof board);
    options.boardAddress = board;
    game = std::make_unique<app::GameApp>(options);
  } catch (const std::exception& e) {
    eng::logError(std::string("The game could not start: ") + e.what());
    tellPageStopped(e.what());
    return 1;
  }
  // Without WebGL there is nothing to draw with (the browser build carries no software
  // renderer): say so on the page instead of running a game nobody can see.
  if (game->platform().mode() == eng::PlatformMode::Headless) {
    game.reset();
    tellPageStopped("this browser cannot draw it: WebGL is turned off or missing");
    return 1;
  }
  // Returns at once; the browser calls frame() from now on, as fast as it can while the start's
  // steps last (a message to the page itself each time, so the page paints and answers between).
  emscripten_set_main_loop(frame, 0, false);
  emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}
