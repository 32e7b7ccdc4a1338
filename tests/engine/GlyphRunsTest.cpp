// Numbers drawn from glyph rasters against the same numbers rendered whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/render/Atlas.h"
#include "engine/render/GlyphRuns.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct Style {
  const char* name;
  FontFace face;
  bool bold;
  int fontSize;
  float outline;
  Color color;
  Color outlineColor;
};

const Style kStyles[] = {
    {"block number", FontFace::Latin, false, 52, 3, Color::FromHex("#FFFFFF"), Color::FromHex("#1E6FD0")},
    {"score", FontFace::Latin, false, 40, 0, Color::FromHex("#FFE08A"), Color{}},
    {"fading score", FontFace::Latin, false, 40, 0, Color{1, 0.88f, 0.54f, 0.45f}, Color{}},
    {"small outlined", FontFace::Latin, false, 24, 2, Color::FromHex("#FFFFFF"), Color{0.2f, 0.1f, 0, 0.6f}},
    {"large thick outline", FontFace::Latin, true, 80, 5, Color::FromHex("#F2C94C"),
     Color::FromHex("#7A3E00")},
    {"chinese face", FontFace::Chinese, false, 36, 2, Color::FromHex("#FFFFFF"), Color::FromHex("#333333")},
    {"chinese face, plain", FontFace::Chinese, false, 30, 0, Color::FromHex("#202020"), Color{}},
};

// The strings of a frame. The first holds what the game writes and plain
// counts; later ones any mix of the characters numbers use, where three
// narrow glyphs may share a column and the text is rendered whole.
std::vector<std::string> Numbers(int frame, int count) {
  static const char* kWritten[] = {"0",  "7",   "20",   "+120",  "x3",    "12:05", "1,234", "99/100",
                                   "-5", "3.5", "1111", "77777", "4,444", "+1",    "10:00", "2048"};
  std::vector<std::string> out;
  std::mt19937 rng(1234u + frame);
  const std::string chars = frame == 0 ? "0123456789" : "0123456789+x:./-,";
  for (int i = 0; i < count; ++i) {
    if (frame == 0 && i < int(std::size(kWritten))) {
      out.push_back(kWritten[i]);
      continue;
    }
    std::string s;
    const int len = 1 + int(rng() % 8);
    for (int k = 0; k < len; ++k) s += chars[rng() % chars.size()];
    out.push_back(s);
  }
  return out;
}

struct Scene {
  App app;
  Node* canvas = nullptr;
  std::vector<Text*> texts;

  Scene(int w, int h, const Style& style, int count, bool software = false)
      : app({.offscreen = true, .windowWidth = w, .windowHeight = h, .softwareRenderer = software}) {
    EXPECT_TRUE(app.Init());
    canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    auto* bg = canvas->CreateChild("bg")->AddComponent<Image>();
    bg->size = {720, 1600};
    bg->color = Color::FromHex("#5A8F3C");
    for (int i = 0; i < count; ++i) {
      Node* n = canvas->CreateChild(std::to_string(i));
      // Two columns; positions off the pixel grid and every alignment.
      n->localPosition = {-180.0f + 360.0f * (i % 2) + 0.37f * (i % 3), 740.0f - 96.0f * (i / 2) - 0.21f * i,
                          0};
      auto* t = n->AddComponent<Text>();
      t->face = style.face;
      t->bold = style.bold;
      t->fontSize = style.fontSize;
      t->outlineWidth = style.outline;
      t->color = style.color;
      t->outlineColor = style.outlineColor;
      t->alignment = static_cast<TextAlign>(i % 3);
      t->size = {340, 90};
      texts.push_back(t);
    }
  }
  Renderer& renderer() { return *app.renderer(); }
  FramePixels Capture(bool glyphs) {
    renderer().UseGlyphRuns(glyphs);
    FramePixels px;
    EXPECT_TRUE(renderer().Capture(*app.root(), px));
    return px;
  }
};

struct Difference {
  long pixels = 0;  // pixels that differ at all
  int most = 0;     // largest difference of a channel
};

Difference Compare(const FramePixels& a, const FramePixels& b) {
  Difference d;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    int m = 0;
    for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    if (m) ++d.pixels;
    d.most = std::max(d.most, m);
  }
  return d;
}

TEST(GlyphRuns, NumbersLookAsWhenRenderedWhole) {
  // 720 x 1600 draws texel for pixel; the smaller window scales the fonts.
  struct Window {
    int w, h;
    bool software;
  };
  const Window kWindows[] = {{720, 1600, false}, {450, 1000, false}, {720, 1600, true}};
  for (auto [w, h, software] : kWindows)
    for (const Style& style : kStyles) {
      SCOPED_TRACE(std::string(style.name) + " at " + std::to_string(w) + "x" + std::to_string(h) +
                   (software ? ", software" : ""));
      Scene scene(w, h, style, 32, software);
      ASSERT_NE(scene.renderer().atlas(), nullptr);
      long wholeRenders = 0;
      for (int frame = 0; frame < 4; ++frame) {
        auto numbers = Numbers(frame, 32);
        for (size_t i = 0; i < numbers.size(); ++i) scene.texts[i]->text = numbers[i];
        const long before = scene.renderer().textRenderCount();
        FramePixels glyphs = scene.Capture(true);
        if (frame == 0) wholeRenders = scene.renderer().textRenderCount() - before;
        FramePixels whole = scene.Capture(false);
        Difference d = Compare(glyphs, whole);
        EXPECT_EQ(d.pixels, 0) << "frame " << frame << ", largest difference " << d.most;
      }
      // Not one of the game's numbers came the whole-string way.
      EXPECT_EQ(wholeRenders, 0);
    }
}

// A number shown for the first time, hidden until its page is freed, then shown again.
TEST(GlyphRuns, ACountUpMakesNoNewTexturesOnceItsGlyphsAreOnThePage) {
  Scene scene(720, 1600, kStyles[0], 1);
  Text& t = *scene.texts[0];
  for (int v = 0; v < 3000; ++v) {
    t.text = std::to_string(v);
    scene.renderer().Render(*scene.app.root());
  }
  // A raster per digit for the outline and one for the fill, and one per
  // digit pair and each of the two pixel offsets the pens can give it.
  const Atlas& atlas = *scene.renderer().atlas();
  const int regions = atlas.regionCount();
  EXPECT_LE(regions, 10 + 10 + 10 * 10 * 2);
  // Counting the same numbers again (their layouts long evicted) finds every raster on the page.
  for (int v = 2999; v >= 0; v -= 3) {
    t.text = std::to_string(v);
    scene.renderer().Render(*scene.app.root());
  }
  // Its page goes when nothing draws from it; showing it again remakes the rasters.
  FramePixels before = scene.Capture(true);
  t.node()->SetActive(false);
  for (int i = 0; i < 300; ++i) scene.renderer().Render(*scene.app.root());
  EXPECT_EQ(atlas.pageCount(), 0);
  t.node()->SetActive(true);
  FramePixels after = scene.Capture(true);
  EXPECT_EQ(Compare(before, after).pixels, 0);
  EXPECT_EQ(scene.renderer().textRenderCount(), 0);
}

TEST(GlyphRuns, OtherTextsAndNumbersThatWouldNotMatchAreRenderedWhole) {
  struct Case {
    const char* text;
    float scale;
    float alpha;
    float outline;
    bool bold;
    FontFace face;
    bool whole;
  };
  const Case cases[] = {
      {"1234", 1, 1, 3, false, FontFace::Latin, false},
      {"1234", 1, 0.5f, 0, false, FontFace::Latin, false},  // a fade without outline matches
      {"Blockmerge 20", 1, 1, 3, false, FontFace::Latin, true},
      {"12 34", 1, 1, 3, false, FontFace::Latin, true},  // a space is not part of a number
      {"12\n34", 1, 1, 3, false, FontFace::Latin, true},
      {"1234", 1.2f, 1, 3, false, FontFace::Latin, true},  // scaled: filtered as one texture
      {"1234", 1, 0.5f, 3, false, FontFace::Latin, true},  // the outline would show through
      {"1234", 1, 1, 2, true, FontFace::Chinese, true},    // emboldened by SDL_ttf
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Style style = kStyles[0];
    style.outline = c.outline;
    style.bold = c.bold;
    style.face = c.face;
    Scene scene(720, 1600, style, 1);
    Text& t = *scene.texts[0];
    t.text = c.text;
    t.color.a = c.alpha;
    t.node()->localScale = {c.scale, c.scale, 1};
    scene.renderer().Render(*scene.app.root());
    EXPECT_EQ(scene.renderer().textRenderCount(), c.whole ? 1 : 0);
  }
}

}  // namespace
