/* The yardstick for the start-up benchmark: the least a program can do to show a frame with SDL.
   Opens a window and a renderer the way the game does, clears, presents, prints the monotonic
   clock in milliseconds at that moment ("frame_ms N") and quits. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  if (argc > 2) {
    width = atoi(argv[1]);
    height = atoi(argv[2]);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  const char* video = SDL_GetCurrentVideoDriver();
  int software = video && (strcmp(video, "offscreen") == 0 || strcmp(video, "dummy") == 0);
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0) : NULL;
  if (!renderer) {
    fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 30, 30, 36, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  printf("frame_ms %.3f\n", (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6);
  fflush(stdout);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
