// What any SDL program pays on this machine before drawing a game: a 540x960 window with SDL's
// accelerated renderer, presenting with vsync until it is closed. Built twice by
// scripts/perf-compare --floor: as it is (the view cleared each frame), and with -DBACKGROUND, where
// each frame instead scrolls one opaque 540x960 picture over the view as two unblended tiles, the
// least a scrolling battle background costs. Run in place of the game by tools/perf/compare.py,
// which also passes the game's options; they are ignored.
#include <SDL.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        540, 960, 0);
  SDL_Renderer* r =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
             : NULL;
  if (!r) return 1;
#ifdef BACKGROUND
  SDL_Texture* picture =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 540, 960);
  Uint32* pixels = malloc(540 * 960 * 4);
  if (!picture || !pixels) return 1;
  for (int i = 0; i < 540 * 960; ++i) pixels[i] = 0xff000000u | ((Uint32)i * 2654435761u >> 8);
  SDL_UpdateTexture(picture, NULL, pixels, 540 * 4);
  free(pixels);
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
  float offset = 0;
#endif
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
#ifdef BACKGROUND
    offset += 0.37f;
    if (offset > 960) offset -= 960;
    const SDL_FRect above = {0, offset - 960, 540, 960}, below = {0, offset, 540, 960};
    SDL_RenderCopyF(r, picture, NULL, &above);
    SDL_RenderCopyF(r, picture, NULL, &below);
#else
    SDL_SetRenderDrawColor(r, 20, 40, 90, 255);
    SDL_RenderClear(r);
#endif
    SDL_RenderPresent(r);
  }
}
