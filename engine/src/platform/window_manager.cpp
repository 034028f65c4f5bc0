// Apart from the rest of the platform: Xlib's headers define names (None, Success, Bool) that
// clash with ordinary code.
#include "platform/window_manager.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

namespace eng::detail {

bool windowManaged(SDL_Window* window) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // The Xlib SDL itself loaded: asked, not linked, as SDL asks it.
  static void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!xlib) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using RootWindow = Window (*)(Display*);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  auto root = reinterpret_cast<RootWindow>(dlsym(xlib, "XDefaultRootWindow"));
  auto get = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
  auto release = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
  if (!intern || !root || !get || !release) return true;
  Display* display = info.info.x11.display;
  // A manager says so on the root window (_NET_SUPPORTING_WM_CHECK); a name nobody made means
  // none ever ran on this display.
  const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  constexpr Atom kWindowType = 33;  // XA_WINDOW
  const int status = get(display, root(display), check, 0, 1, False, kWindowType, &type, &format,
                         &items, &after, &data);
  if (data) release(data);
  return status == Success && items > 0;
#else
  (void)window;
  return true;
#endif
}

}  // namespace eng::detail
