// The floors under stomp-headless's start-up figures: the same offscreen OpenGL context, opened by
// the same backend, drawing one bare frame of each kind of thing the game's first frames draw or,
// with --game-sized, that work in the numbers the game has it; presented and finished; no game
// data. Run by startup_bench as a child.
#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/bare_frame.h"
#include "engine/platform.h"
#include "engine/platform/headless.h"

int main(int argc, char** argv) {
  const bool game_sized = argc == 2 && std::string_view(argv[1]) == "--game-sized";
  if (argc > 1 && !game_sized) {
    std::fprintf(stderr, "usage: gl_baseline [--game-sized]\n");
    return 2;
  }
  std::string error;
  if (!headless::Configure(headless::Options{}, error) ||
      !platform::OpenWindow(800, 576, "Corvane Application", true, error)) {
    std::fprintf(stderr, "gl_baseline: %s\n", error.c_str());
    return 1;
  }
  if (game_sized) {
    DrawGameSizedFrame(800, 576);
  } else {
    DrawBareFrame(800, 576);
  }
  platform::SwapWindow(0);
  glFinish();
  return 0;
}
