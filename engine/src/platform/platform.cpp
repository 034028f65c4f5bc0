#include "eng/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "eng/animation.h"
#include "eng/input.h"
#include "eng/log.h"

namespace eng {

struct Platform::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool videoStarted = false;
  bool mouseHeld = false;
  bool padsStarted = false;
  std::function<void(bool)> backgroundListener;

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

}  // namespace

Platform::Platform() : impl_(std::make_unique<Impl>()) {}

std::shared_ptr<Platform> Platform::create(PlatformConfig config) {
  std::shared_ptr<Platform> p(new Platform());
  Impl& im = *p->impl_;
  p->mode_ = config.mode;
  if (config.mode != PlatformMode::Headless) {
    // One touch must be one pointer: touches are read from the finger events alone, and the mouse
    // must not pretend to be a finger either.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (config.mode == PlatformMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
      if (config.mode == PlatformMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;
      im.window =
          SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           std::max(1, config.width), std::max(1, config.height), flags);
      if (!im.window) logError(std::string("Cannot open the window: ") + SDL_GetError());
    }
    if (im.window) {
      Uint32 rflags =
          config.mode == PlatformMode::Offscreen ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
      if (config.vsync && config.mode == PlatformMode::Window) rflags |= SDL_RENDERER_PRESENTVSYNC;
      im.renderer = SDL_CreateRenderer(im.window, -1, rflags);
      if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
      if (!im.renderer) logError(std::string("Cannot create the renderer: ") + SDL_GetError());
    }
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
  if (!impl_->window) return;
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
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
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k;
        if (e.key.repeat == 0 && mapKey(e.key.keysym.sym, k))
          Input::setKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        im.mouseHeld = true;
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

bool Platform::savePng(const std::string& path, bool gameViewOnly) {
  PixelBuffer px = readPixels(gameViewOnly);
  return !px.empty() && eng::savePng(px, path);
}

}  // namespace eng
