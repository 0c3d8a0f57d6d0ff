/* The yardstick for the player benchmarks: the least a program can do to show frames with SDL.
   Opens a window and a renderer the way the game does.
     bare_sdl [W H]                clears, presents, prints the monotonic clock in milliseconds at
                                   that moment ("frame_ms N") and quits: the start-up yardstick
     bare_sdl loop SECONDS [copy]  a bare loop of 60 frames a second for that long: each frame
                                   clears and presents, and with "copy" also copies a texture the
                                   size of the window first, as a game that redraws every frame
                                   does at the least: the idle yardstick */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  int loop = argc > 2 && strcmp(argv[1], "loop") == 0;
  double seconds = loop ? atof(argv[2]) : 0;
  int copy = loop && argc > 3 && strcmp(argv[3], "copy") == 0;
  if (!loop && argc > 2) {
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
  if (!loop) {
    printf("frame_ms %.3f\n", NowMs());
    fflush(stdout);
  } else {
    SDL_Texture* picture = NULL;
    if (copy) {
      picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
      Uint32* pixels = malloc((size_t)width * (size_t)height * 4);
      for (int i = 0; i < width * height; ++i) pixels[i] = 0xff000000u | (Uint32)(i * 2654435761u >> 8);
      SDL_UpdateTexture(picture, NULL, pixels, width * 4);
      free(pixels);
    }
    double start = NowMs(), next = start;
    while (NowMs() - start < seconds * 1e3) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_RenderClear(renderer);
      if (picture) SDL_RenderCopy(renderer, picture, NULL, NULL);
      SDL_RenderPresent(renderer);
      next += 1e3 / 60;
      double wait = next - NowMs();
      if (wait > 0) {
        struct timespec ts = {(time_t)(wait / 1e3), (long)((wait - (double)(time_t)(wait / 1e3) * 1e3) * 1e6)};
        nanosleep(&ts, NULL);
      }
    }
    if (picture) SDL_DestroyTexture(picture);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
