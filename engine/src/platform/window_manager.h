#pragma once
// Whether something carries out what a window asks of the desktop (full screen, above all).
#include <SDL.h>

namespace eng::detail {

// A window manager runs on the window's display. On a bare X server nothing does: SDL's full
// screen there only makes SDL take the window for the display's size while the window stays as
// it was. Anything but X11, or an answer that cannot be had, counts as managed.
bool windowManaged(SDL_Window* window);

}  // namespace eng::detail
