#include "bench/bare_frame.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

void SetUpWindow(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top-left origin: bottom and top are swapped on purpose.
  glOrtho(0, width, height, 0, -1, 1);  // NOLINT(readability-suspicious-call-argument)
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The caller keeps the pixels until its frame is drawn, as the game keeps its grab: what is drawn
// after the read-back comes on top of that memory.
std::vector<uint8_t> ReadBackWindow(int width, int height) {
  std::vector<uint8_t> window(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
  return window;
}

void Quad(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glEnd();
}

// A quad as the engine's GL driver issues it: the colour once inside glBegin, texture coordinates
// only when textured.
void EngineQuad(float x0, float y0, float x1, float y1, const GLubyte colour[4], bool textured) {
  glBegin(GL_QUADS);
  glColor4ubv(colour);
  if (textured) glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  if (textured) glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  if (textured) glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  if (textured) glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glEnd();
}

// A linearly filtered, edge-clamped RGBA texture of side x side texels, allocated and then filled
// from `texels` (rows as far apart as GL_UNPACK_ROW_LENGTH says); left bound.
GLuint MakeTexture(int side, const uint8_t* texels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  return texture;
}

// The game's counts (see the header).
constexpr int kOpenCells = 1306;
constexpr int kCellSide = 16;
constexpr int kTexturedQuads = 104;
constexpr int kTextures = 35;
constexpr int kHudQuads = 8;  // the HUD's quads come first, then the menu's bars and lines
constexpr int kHudTextures = 3;
constexpr int kGlyphSide = 32;
constexpr int kSheetWidth = 512;

}  // namespace

void DrawBareFrame(int width, int height) {
  SetUpWindow(width, height);
  glColor4ub(0x44, 0x44, 0x44, 255);
  Quad(0, 0, static_cast<float>(width), static_cast<float>(height));

  const std::vector<uint8_t> window = ReadBackWindow(width, height);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(255, 255, 0, 128);
  Quad(0, 170, static_cast<float>(width), 180);

  constexpr int kSide = 32;
  std::vector<uint8_t> texels(kSide * kSide * 4);
  for (int i = 0; i < kSide * kSide; ++i) {
    texels[4 * i] = static_cast<uint8_t>(i * 7);
    texels[4 * i + 1] = static_cast<uint8_t>(i * 3);
    texels[4 * i + 2] = 200;
    texels[4 * i + 3] = i % 3 ? 255 : 0;
  }
  MakeTexture(kSide, texels.data());
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4ub(255, 200, 100, 220);
  Quad(384, 272, 384 + kSide, 272 + kSide);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

void DrawGameSizedFrame(int width, int height) {
  SetUpWindow(width, height);
  const GLubyte grey[4] = {0x44, 0x44, 0x44, 255};
  const int columns = width / kCellSide;
  // Three cells of every four, row by row, as open cells lie in runs between walls.
  for (int cell = 0, drawn = 0; drawn < kOpenCells; ++cell) {
    if (cell % 4 == 3) continue;
    const int column = cell % columns, row = cell / columns;
    const auto x = static_cast<float>(column * kCellSide), y = static_cast<float>(row * kCellSide);
    EngineQuad(x, y, x + kCellSide, y + kCellSide, grey, false);
    ++drawn;
  }
  const std::vector<uint8_t> window = ReadBackWindow(width, height);
  glClear(GL_COLOR_BUFFER_BIT);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  constexpr int kCellsAcross = kSheetWidth / kGlyphSide;
  constexpr int kSheetRows = (kTextures + kCellsAcross - 1) / kCellsAcross;
  std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth) * kSheetRows * kGlyphSide * 4);
  for (size_t i = 0; i < sheet.size(); i += 4) {
    sheet[i] = sheet[i + 1] = sheet[i + 2] = static_cast<uint8_t>(i / 4 * 7);
    sheet[i + 3] = i / 4 % 3 ? 255 : 0;
  }
  const GLubyte white[4] = {255, 255, 255, 255};
  const GLubyte bar[4] = {255, 255, 0, 128};
  std::vector<GLuint> textures;
  GLuint bound = 0;
  glEnable(GL_TEXTURE_2D);
  for (int quad = 0; quad < kTexturedQuads; ++quad) {
    if (quad == kHudQuads) {
      glDisable(GL_TEXTURE_2D);
      EngineQuad(0, 200, static_cast<float>(width), 230, bar, false);
      EngineQuad(0, 240, static_cast<float>(width), 270, bar, false);
      glEnable(GL_TEXTURE_2D);
    }
    // The HUD's few textures drawn a few times each, then each letter new once, then letters
    // again, nearly always another one than the quad before.
    int index = 0;
    if (quad < kHudQuads) {
      index = quad * kHudTextures / kHudQuads;
    } else if (quad < kHudQuads + 2 * kTextures) {
      index = kHudTextures + (quad - kHudQuads) % (kTextures - kHudTextures);
    } else {
      index = quad * 7 % kTextures;
    }
    if (index == static_cast<int>(textures.size())) {
      GLint accepted = 0;
      glTexImage2D(GL_PROXY_TEXTURE_2D, 0, 4, kGlyphSide, kGlyphSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &accepted);
      const size_t x = index % kCellsAcross * kGlyphSide, y = index / kCellsAcross * kGlyphSide;
      glPixelStorei(GL_UNPACK_ROW_LENGTH, kSheetWidth);
      textures.push_back(MakeTexture(kGlyphSide, &sheet[(y * kSheetWidth + x) * 4]));
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      bound = textures.back();
    } else if (bound != textures[index]) {
      bound = textures[index];
      glBindTexture(GL_TEXTURE_2D, bound);
    }
    // Twenty to a line, as text is laid out.
    const int column = quad % 20, line = quad / 20;
    const auto x = static_cast<float>(100 + column * 30), y = static_cast<float>(100 + line * 40);
    EngineQuad(x, y, x + kGlyphSide, y + kGlyphSide, white, true);
  }
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

FrameDrawer FloorFrameFromArgs(int argc, char** argv, const char* program) {
  if (argc == 1) return DrawBareFrame;
  if (argc == 2 && std::string_view(argv[1]) == "--game-sized") return DrawGameSizedFrame;
  std::fprintf(stderr, "usage: %s [--game-sized]\n", program);
  return nullptr;
}
