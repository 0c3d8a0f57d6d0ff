/* The yardstick for the browser's idle benchmark (tools/bench-web): the least an SDL page does,
   a canvas the size of the page that the browser's frame callback clears and presents each display
   frame, with SDL's own event handling. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer = nullptr;

static void Frame(void) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 58, 47, 74, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) return 1;
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
