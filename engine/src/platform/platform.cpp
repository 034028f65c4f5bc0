#include "eng/platform.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "eng/animation.h"
#include "eng/input.h"
#include "eng/log.h"
#include "eng/storage/files.h"
#include "platform/window_manager.h"

namespace eng {

struct Platform::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool videoStarted = false;
  bool mouseHeld = false;
  bool padsStarted = false;
  std::function<void(bool)> backgroundListener;
  // Where the window was before it covered the display itself (full screen with no window
  // manager to make it so).
  std::optional<SDL_Rect> beforeCovering;

  // An open game controller and what it steers with now.
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    Vec2 stick{};             // outside the dead zone, up positive
    int padX = 0, padY = 0;   // the d-pad: -1, 0 or 1 (up positive)
  };
  std::vector<Pad> pads;
  SDL_JoystickID lastPad = -1;  // the pad that moved last steers

  void openPad(int deviceIndex);
  void closePad(SDL_JoystickID id);
  Pad* pad(SDL_JoystickID id) {
    for (auto& p : pads)
      if (p.id == id) return &p;
    return nullptr;
  }
  void publishAxes();
};

namespace {

// The share of a stick's travel that reads as centred: worn sticks rest a little off centre.
constexpr float kStickDeadZone = 0.25f;

float stickValue(Sint16 raw) {
  const float v = std::max(-1.0f, float(raw) / 32767.0f);
  const float m = std::fabs(v);
  if (m <= kStickDeadZone) return 0;
  return std::copysign((m - kStickDeadZone) / (1 - kStickDeadZone), v);
}

}  // namespace

void Platform::Impl::openPad(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    logError(std::string("Cannot open the game controller: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pad(id)) {  // announced twice (present at start and added): keep the first
    SDL_GameControllerClose(c);
    return;
  }
  pads.push_back({c, id});
  const char* name = SDL_GameControllerName(c);
  log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void Platform::Impl::closePad(SDL_JoystickID id) {
  auto it = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == id; });
  if (it == pads.end()) return;
  SDL_GameControllerClose(it->controller);
  pads.erase(it);
  log("Game controller disconnected");
  // A pad pulled out mid-steer or mid-press lets go of everything it held.
  if (lastPad == id) lastPad = pads.empty() ? -1 : pads.back().id;
  for (Key k : {Key::Enter, Key::Back, Key::Pause}) Input::setKey(k, false);
  publishAxes();
}

// The d-pad of any pad outranks the sticks; otherwise the stick of the pad that moved last.
void Platform::Impl::publishAxes() {
  Vec2 value{};
  bool dpad = false;
  for (const Pad& p : pads)
    if (p.padX != 0 || p.padY != 0) {
      value = {float(p.padX), float(p.padY)};
      dpad = true;
    }
  if (!dpad)
    if (const Pad* p = pad(lastPad)) value = p->stick;
  Input::setAxis(Axis::Horizontal, value.x);
  Input::setAxis(Axis::Vertical, value.y);
}

namespace {

bool mapKey(SDL_Keycode code, Key& out) {
  switch (code) {
    case SDLK_LEFT:
      out = Key::Left;
      return true;
    case SDLK_RIGHT:
      out = Key::Right;
      return true;
    case SDLK_UP:
      out = Key::Up;
      return true;
    case SDLK_DOWN:
      out = Key::Down;
      return true;
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = Key::Enter;
      return true;
    // Escape stands for the phone's back key on desktop.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = Key::Back;
      return true;
    case SDLK_PAUSE:
    case SDLK_p:
      out = Key::Pause;
      return true;
    default:
      return false;
  }
}

void releaseAllKeys() {
  for (int k = 0; k < int(Key::Count); ++k) Input::setKey(Key(k), false);
}

// OpenGL drivers that rasterise on the CPU. Under them SDL's own software renderer draws the same
// frame for a fraction of the time and memory: no shader compiler, no driver state, no copy of
// every texture in the driver's format.
bool softwareRasteriser(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer",
                           "GDI Generic", "Apple Software Renderer"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

// The name OpenGL's driver gives itself, from a context of its own on a hidden window; empty where
// there is no OpenGL.
std::string openGlDriverName() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return "";
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (text) name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
constexpr char kProbeVariable[] = "VANTOREL_OPENGL_PROBE";

// Loading OpenGL leaves most of its driver in memory for good (12 MiB of a software one), so the
// driver is asked for its name by a copy of this program that does only that and ends. Empty
// when the copy cannot start or does not answer in time; `answered` tells which.
std::string openGlDriverNameApart(bool& answered) {
  answered = false;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kProbeVariable) + "=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char name[] = "vantorel-opengl-probe";
  char* argv[] = {name, nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (spawned == 0) {
    // A driver that hangs must not hold the game up for long.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd waiting{out[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&waiting, 1, int(left.count())) <= 0) break;
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) {
        answered = n == 0;
        break;
      }
      text.append(buffer, size_t(n));
    }
    if (!answered) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(out[0]);
  if (!answered) return "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
#endif

// Asking the driver costs a start a tenth of a second (a copy of the program loads it), so a driver
// found to draw on the CPU is remembered for the same display. The note is trusted for a week: a
// machine that gains a graphics card draws with it by the next week at the latest (or at once,
// with the note deleted or SDL_RENDER_DRIVER=opengl).
std::string displayKey() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  if (!display) display = SDL_getenv("DISPLAY");
  return std::string(driver ? driver : "") + " " + (display ? display : "");
}

bool notedSoftware(const std::string& notePath) {
  if (notePath.empty()) return false;
  const storage::ReadOutcome note = storage::readFile(notePath);
  if (!note.ok()) return false;
  if (note.bytes.rfind("software " + displayKey() + "\n", 0) != 0) return false;
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(notePath, ec);
  if (ec) return false;
  const auto age = std::filesystem::file_time_type::clock::now() - written;
  return age >= std::chrono::hours(0) && age < std::chrono::hours(24 * 7);
}

void noteRenderer(const std::string& notePath, bool software, const std::string& gl) {
  if (notePath.empty()) return;
  if (!software) {
    std::error_code ec;
    std::filesystem::remove(notePath, ec);
    return;
  }
  const auto written =
      storage::writeFileAtomic(notePath, "software " + displayKey() + "\n" + gl + "\n");
  if (!written.ok()) log("The renderer's note was not kept: " + written.message);
}

// The window's renderer on the graphics card, or null where SDL's software renderer is to draw
// (made by the caller): where OpenGL draws on the CPU, as noted by an earlier start or found now.
SDL_Renderer* acceleratedRenderer(SDL_Window* window, const PlatformConfig& config) {
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
#ifndef __EMSCRIPTEN__
  // SDL_RENDER_DRIVER names a renderer on purpose: it is kept whatever draws behind it.
  if (!SDL_getenv("SDL_RENDER_DRIVER")) {
    bool software = notedSoftware(config.rendererNote);
    std::string gl;
    if (!software) {
#if defined(__linux__)
      bool answered = false;
      gl = openGlDriverNameApart(answered);
      if (!answered) gl = openGlDriverName();
#else
      gl = openGlDriverName();
#endif
      software = softwareRasteriser(gl);
      noteRenderer(config.rendererNote, software, gl);
    }
    if (software) {
      log("Drawing with SDL's software renderer: OpenGL here draws on the CPU" +
          (gl.empty() ? std::string() : " (" + gl + ")"));
      SDL_GL_UnloadLibrary();
      // The window's pixels go to the display as they are, not through an OpenGL texture.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      return nullptr;
    }
  }
#endif
  return SDL_CreateRenderer(window, -1, flags);
}

// Set while probeVideoDriver's start of SDL video waits for the Platform made next.
bool gVideoHeldByProbe = false;

}  // namespace

Platform::Platform() : impl_(std::make_unique<Impl>()) {}

void Platform::answerOpenGlProbe() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (!std::getenv(kProbeVariable)) return;
  std::string name;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) name = openGlDriverName();
  name += '\n';
  if (::write(1, name.data(), name.size()) < 0) _exit(1);
  // Nothing of this process is worth tidying: the driver's own clean-up is the slow part.
  _exit(0);
#endif
}

std::shared_ptr<Platform> Platform::create(PlatformConfig config) {
  std::shared_ptr<Platform> p(new Platform());
  Impl& im = *p->impl_;
  p->mode_ = config.mode;
  // A window takes over the video a probe left started; anything else starts its own.
  const bool probed = std::exchange(gVideoHeldByProbe, false);
  if (probed && config.mode != PlatformMode::Window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (config.mode != PlatformMode::Headless) {
    // One touch must be one pointer: touches are read from the finger events alone, and the mouse
    // must not pretend to be a finger either.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (config.mode == PlatformMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (probed && config.mode == PlatformMode::Window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!started) {
      logError(std::string("Cannot start SDL video: ") + SDL_GetError());
    } else {
      im.videoStarted = true;
      // Game controllers, present now or plugged in later: each arrives as an added event.
      // A window's pad goes quiet while another window has the focus; an offscreen one has none.
      if (config.mode == PlatformMode::Offscreen) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        im.padsStarted = true;
      else
        log(std::string("No game controllers: ") + SDL_GetError());
      Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
      // SDL's 2D renderer never tests depth; without this the page's WebGL canvas carries a depth
      // buffer that the browser clears after every frame.
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
#ifndef __EMSCRIPTEN__
      // Shown once its renderer exists, so it never shows up empty while the driver is asked.
      flags |= SDL_WINDOW_HIDDEN;
#endif
      im.window =
          SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           std::max(1, config.width), std::max(1, config.height), flags);
      if (!im.window) logError(std::string("Cannot open the window: ") + SDL_GetError());
      if (im.window && config.mode == PlatformMode::Window)
        im.renderer = acceleratedRenderer(im.window, config);
    }
    if (im.window) {
      if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
      if (!im.renderer) logError(std::string("Cannot create the renderer: ") + SDL_GetError());
    }
    if (im.window && config.mode == PlatformMode::Window) SDL_ShowWindow(im.window);
    if (!im.renderer) {
      logError("Running without a window");
      if (im.window) SDL_DestroyWindow(im.window);
      im.window = nullptr;
      p->mode_ = PlatformMode::Headless;
    }
  }
  if (im.renderer) {
    p->render_ = std::make_shared<RenderSystem>(im.renderer);
    p->updateViewport();
  } else {
    p->render_ = std::make_shared<NullRenderSystem>();
    p->viewport_ = letterbox(config.width, config.height);
    Screen::setSize(p->viewport_.w, p->viewport_.h);
  }
  return p;
}

Platform::~Platform() {
  for (auto& pad : impl_->pads) SDL_GameControllerClose(pad.controller);
  impl_->pads.clear();
  if (impl_->padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (render_) render_->releaseRenderer();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Platform::videoDriver() const {
  const char* name = impl_->videoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

std::string Platform::probeVideoDriver() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
  const char* name = SDL_GetCurrentVideoDriver();
  std::string driver = name ? name : "";
  // A display that is there stays open for the window that follows: opening one costs a sixth of
  // a start on X11 (the input method reads its whole compose table every time).
  if (!gVideoHeldByProbe && !driver.empty() && driver != "dummy" && driver != "offscreen")
    gVideoHeldByProbe = true;
  else
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return driver;
}

void Platform::install(Engine& engine) {
  engine.addSystem(shared_from_this());
  engine.addSystem(std::make_shared<AnimationSystem>());
  engine.addSystem(render_);
}

void Platform::updateViewport() {
  if (!impl_->renderer) return;
  int dw = 0, dh = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &dw, &dh);
  viewport_ = letterbox(dw, dh);
  Screen::setSize(viewport_.w, viewport_.h);
}

void Platform::setWindowSize(int width, int height) {
  if (impl_->window) SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
}

void Platform::setFullscreen(bool on) {
  Impl& im = *impl_;
  if (!im.window) return;
  if (im.beforeCovering) {
    if (on) return;
    // Back where it was, with its frame.
    const SDL_Rect r = *im.beforeCovering;
    im.beforeCovering.reset();
    SDL_SetWindowBordered(im.window, SDL_TRUE);
    SDL_SetWindowSize(im.window, r.w, r.h);
    SDL_SetWindowPosition(im.window, r.x, r.y);
    return;
  }
  if (on && !detail::windowManaged(im.window)) {
    // Nobody to make it full screen: the window covers the display itself, without a frame.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(im.window)), &bounds) != 0) {
      logError(std::string("The window could not fill the screen: ") + SDL_GetError());
      return;
    }
    SDL_Rect before{};
    SDL_GetWindowPosition(im.window, &before.x, &before.y);
    SDL_GetWindowSize(im.window, &before.w, &before.h);
    im.beforeCovering = before;
    SDL_SetWindowBordered(im.window, SDL_FALSE);
    SDL_SetWindowPosition(im.window, bounds.x, bounds.y);
    SDL_SetWindowSize(im.window, bounds.w, bounds.h);
    log("Full screen without a window manager: the window covers the display");
    return;
  }
  if (SDL_SetWindowFullscreen(im.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    logError(std::string("The window could not change to or from full screen: ") + SDL_GetError());
}

void Platform::setBackgroundListener(std::function<void(bool)> listener) {
  impl_->backgroundListener = std::move(listener);
}

void Platform::onInput(Engine& engine) {
  pumpEvents(&engine);
}

void Platform::pumpEvents(Engine* engine) {
  if (!impl_->videoStarted) return;
  Impl& im = *impl_;
  // Mouse positions come in window coordinates. Fingers come as fractions of the renderer's
  // viewport (SDL's renderer rewrites them so, clamped to its edges), which is the whole output
  // between frames. Both are turned into pixels of the game view.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_Rect touchArea{0, 0, 1, 1};
  auto refreshSizes = [&] {
    SDL_GetWindowSize(im.window, &ww, &wh);
    if (im.renderer) SDL_GetRendererOutputSize(im.renderer, &dw, &dh);
    ww = std::max(1, ww), wh = std::max(1, wh);
    touchArea = {0, 0, dw, dh};
    if (im.renderer) SDL_RenderGetViewport(im.renderer, &touchArea);
  };
  refreshSizes();
  auto fromWindow = [&](float x, float y) {
    return Vec2{x * float(dw) / float(ww) - float(viewport_.x),
                y * float(dh) / float(wh) - float(viewport_.y)};
  };
  auto fromFraction = [&](float fx, float fy) {
    return Vec2{float(touchArea.x) + fx * float(touchArea.w) - float(viewport_.x),
                float(touchArea.y) + fy * float(touchArea.h) - float(viewport_.y)};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        if (engine) engine->requestQuit();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        im.openPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        im.closePad(e.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (auto* pad = im.pad(e.caxis.which)) {
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            pad->stick.x = stickValue(e.caxis.value);
          else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad->stick.y = -stickValue(e.caxis.value);  // SDL's y grows downward
          else
            break;
          im.lastPad = pad->id;
          im.publishAxes();
          if (std::fabs(Input::axis(Axis::Horizontal)) + std::fabs(Input::axis(Axis::Vertical)) > 0)
            Input::noteDevice(InputDevice::Gamepad);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto* pad = im.pad(e.cbutton.which)) {
          const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
          switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
              pad->padX = down ? -1 : (pad->padX == -1 ? 0 : pad->padX);
              break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
              pad->padX = down ? 1 : (pad->padX == 1 ? 0 : pad->padX);
              break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
              pad->padY = down ? 1 : (pad->padY == 1 ? 0 : pad->padY);
              break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
              pad->padY = down ? -1 : (pad->padY == -1 ? 0 : pad->padY);
              break;
            // A taps what has the focus, B and Back are the back key, Start pauses.
            case SDL_CONTROLLER_BUTTON_A:
              Input::setKey(Key::Enter, down);
              break;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK:
              Input::setKey(Key::Back, down);
              break;
            case SDL_CONTROLLER_BUTTON_START:
              Input::setKey(Key::Pause, down);
              break;
            default:
              break;
          }
          im.lastPad = pad->id;
          im.publishAxes();
          if (down) Input::noteDevice(InputDevice::Gamepad);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k;
        if (e.key.repeat == 0 && mapKey(e.key.keysym.sym, k)) {
          Input::setKey(k, e.type == SDL_KEYDOWN);
          if (e.type == SDL_KEYDOWN && k != Key::Back) Input::noteDevice(InputDevice::Keyboard);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        im.mouseHeld = true;
        Input::noteDevice(InputDevice::Pointer);
        Input::pointerDown(kMousePointerId, fromWindow(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !im.mouseHeld) break;
        Input::pointerMove(kMousePointerId, fromWindow(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            !im.mouseHeld)
          break;
        im.mouseHeld = false;
        Input::pointerUp(kMousePointerId, fromWindow(float(e.button.x), float(e.button.y)));
        break;
      case SDL_FINGERDOWN:
        Input::noteDevice(InputDevice::Pointer);
        Input::pointerDown(int64_t(e.tfinger.fingerId), fromFraction(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        Input::pointerMove(int64_t(e.tfinger.fingerId), fromFraction(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        Input::pointerUp(int64_t(e.tfinger.fingerId), fromFraction(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED) {
          updateViewport();
          refreshSizes();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys released while another window has the focus never reach us.
          releaseAllKeys();
        }
        if (im.backgroundListener) {
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
              im.backgroundListener(true);
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
              im.backgroundListener(false);
              break;
            default:
              break;
          }
        }
        break;
      default:
        break;
    }
  }
}

void Platform::present() {
  if (impl_->renderer) SDL_RenderPresent(impl_->renderer);
}

double Platform::unpacedFramePeriod() const {
  if (!impl_->renderer || mode_ != PlatformMode::Window) return 0;
  SDL_RendererInfo info{};
  // SDL's software renderer says it has vsync, but its present goes straight to the window.
  if (SDL_GetRendererInfo(impl_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
      std::string_view(info.name ? info.name : "") != "software")
    return 0;
  SDL_DisplayMode shown{};
  const int display = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : 0;
  int hz = SDL_GetCurrentDisplayMode(std::max(0, display), &shown) == 0 ? shown.refresh_rate : 0;
  // Displays that give no rate (Xvfb, some remote ones) are taken as the usual 60 Hz.
  if (hz < 30 || hz > 360) hz = 60;
  return 1.0 / hz;
}

bool Platform::savePng(const std::string& path, bool gameViewOnly) {
  PixelBuffer px = readPixels(gameViewOnly);
  return !px.empty() && eng::savePng(px, path);
}

}  // namespace eng
