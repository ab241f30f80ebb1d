// Frames drawn with plain OpenGL 1.1 by the bare programs that set the floors under the game's
// start-up: so that the GL stack (and a software rasteriser's shader compiler) does the work the
// game's first frames ask of it, without the game.
#pragma once

// Draws into the current context's back buffer of `width` x `height` pixels: a solid rectangle over
// the whole window, a read-back of the whole window, a blended rectangle and a blended, tinted,
// linearly filtered textured quad. Leaves the back buffer not black anywhere.
void DrawBareFrame(int width, int height);

// The same kinds of work in the numbers the game's start-up and first frame have them, drawn as
// the engine draws (the colour named once inside each quad, texture sizes checked with a proxy
// first): the level's 1306 open cells as solid 16 x 16 rectangles, each in a glBegin/glEnd of its
// own; a read-back of the whole window; a clear; then, blended, 104 tinted textured quads of 32 x
// 32 pixels whose 35 textures are made at their first draw from cells of a 512-pixel-wide sheet,
// most draws binding another texture, with two blended bars across the window after the eighth.
void DrawGameSizedFrame(int width, int height);

using FrameDrawer = void (*)(int width, int height);

// The frame a floor program's command line asks for: DrawBareFrame without arguments,
// DrawGameSizedFrame with --game-sized; nullptr, after a usage line on stderr, for anything else.
FrameDrawer FloorFrameFromArgs(int argc, char** argv, const char* program);
