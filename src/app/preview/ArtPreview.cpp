/*
 * Builds sample screens from the game's prefabs and sprites with fixed data instead of a running
 * round. Build picks the screen by name. BuildGame fills the game view with a set board, and
 * BuildOverlays and BuildPopup start from its result and change or cover it; BuildMenuThemes and
 * BuildSheet put images on a bare canvas instead. Each builder returns its canvas, or null when a
 * part it needs is missing, which Build turns into false.
 */
#include "app/preview/ArtPreview.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/EchoArgument.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/core/Texts.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ui/ViewComponents.h"
#include "game/BlockStyle.h"

namespace bm {
namespace {

using engine::Node;
using engine::Resources;
using engine::Vec3;

constexpr int kRows = 8;
constexpr int kColumns = 6;
constexpr int kEmpty = 0;
// The star's marker lies outside the block numbers and doubles as its sprite name,
// Image/block/100. The search for the highest number has to leave it out.
constexpr int kStar = 100;

// Row 0 is the bottom row; every number 1..20 and a star, a column stacked to the top.
constexpr int kBoard[kRows][kColumns] = {
    {3, 7, 12, 5, 9, 14}, {1, 10, 4, 16, 2, 11}, {8, 19, 6, 13, kStar, 18}, {15, 2, 20, 17, 3, 7},
    {4, 0, 0, 0, 0, 1},   {12, 0, 0, 0, 0, 5},   {0, 0, 0, 0, 0, 9},        {0, 0, 0, 0, 0, 6},
};

struct Cell {
  int r, c;
};
// Cells are row, then column, as in kBoard. Each one listed here and in kGift must be filled
// there, since BuildGame finds the block by its id and works on it directly.
constexpr Cell kGold[] = {{0, 4}, {3, 1}};
constexpr Cell kGift[] = {{1, 3}};
// The two cells of a pair must be neighbours: the link is put halfway between them, and lies flat
// when they share a row or upright otherwise.
constexpr Cell kLinks[][2] = {{{1, 0}, {1, 1}}, {{2, 3}, {3, 3}}, {{4, 5}, {5, 5}}};

// Cells are 109 apart and y grows with the row. Column 0 is at x = -270.5 and column 5 at 274.5;
// row 0 is at y = -402.5.
Vec3 CellCentre(int r, int c) { return {-270.5f + 109.0f * c, -402.5f + 109.0f * r, 0}; }
// Row 3, column 1 gives 32. Ids start at 1 and stay unique while a row has no more than ten
// columns.
int BlockId(int r, int c) { return r * 10 + c + 1; }

Node* Canvas(Node* root) {
  Node* canvas = root->CreateChild("Canvas");
  canvas->AddComponent<engine::Canvas>();
  return canvas;
}

// A path that leads to no text is logged and skipped, so a renamed node costs one label and not
// the whole preview.
void SetText(Node* panel, const char* path, const std::string& value) {
  Node* n = panel->Find(path);
  if (auto* t = n ? n->GetComponent<engine::Text>() : nullptr)
    t->text = value;
  else
    engine::Log::Warning(std::string("art preview: no text at ") + path);
}

void Show(Node* panel, const char* path, bool on) {
  if (Node* n = panel->Find(path))
    n->SetActive(on);
  else
    engine::Log::Warning(std::string("art preview: no node at ") + path);
}

// Names the block after its id, which is how BuildGame finds it again for gold and gifts. The
// position is relative to `parent`. Returns null when the prefab cannot be made; the prefab must
// have the children "icon" and "num".
Node* MakeBlock(Node* parent, int r, int c, int num) {
  Node* block = Resources::Instance().Instantiate("Prefab/block", parent);
  if (!block) return nullptr;
  block->name = std::to_string(BlockId(r, c));
  block->localPosition = CellCentre(r, c);
  if (auto* icon = block->Find("icon")->GetComponent<engine::Image>())
    icon->sprite = Resources::Instance().LoadSprite("Image/block/" + std::to_string(num));
  if (auto* text = block->Find("num")->GetComponent<engine::Text>())
    BlockStyle::instance().DressNumber(*text, num);
  return block;
}

}  // namespace

// These names must stay in step with the ones Build compares.
bool ArtPreview::Handles(const std::string& name) {
  return name == "art" || name == "art-overlays" || name == "art-popup" || name == "art-menu" ||
         name == "art-sheet";
}

// On failure the nodes made so far stay under `root`.
bool ArtPreview::Build(const std::string& name, Node* root) {
  if (name == "art") return BuildGame(root) != nullptr;
  if (name == "art-overlays") return BuildOverlays(root) != nullptr;
  if (name == "art-popup") return BuildPopup(root) != nullptr;
  if (name == "art-menu") return BuildMenuThemes(root) != nullptr;
  if (name == "art-sheet") return BuildSheet(root) != nullptr;
  engine::Log::Error("unknown art preview " + EchoArgument(name));
  return false;
}

// Returns the canvas and not the view, so that callers can add siblings of the view; they reach
// the view itself by the name "GamePanel".
Node* ArtPreview::BuildGame(Node* root) {
  Node* canvas = Canvas(root);
  // The view carries the game's own members (its gold display), as in play.
  bm::RegisterViewComponents();
  Node* panel = Resources::Instance().Instantiate("Prefab/View/Game", canvas);
  if (!panel) {
    engine::Log::Error("art preview: Prefab/View/Game is missing");
    return nullptr;
  }
  Node* items = panel->Find("content/itemGroup");
  Node* links = panel->Find("content/linkGroup");
  if (!items || !links) {
    engine::Log::Error("art preview: the game view has no content/itemGroup or content/linkGroup");
    return nullptr;
  }

  // Found before any block is made, since every block with this number gets the glow as it is
  // created. On this board it is 20; counting the star would give 100 and put the glow there.
  int highest = 0;
  for (const auto& row : kBoard)
    for (int num : row)
      if (num != kStar) highest = std::max(highest, num);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int num = kBoard[r][c];
      if (num == kEmpty) continue;
      Node* block = MakeBlock(items, r, c, num);
      if (!block) return nullptr;
      if (num == highest) {
        Node* glow = Resources::Instance().Instantiate("Prefab/highestEft", block);
        if (glow)
          engine::Tween::Scale(glow, Vec3(1.06f, 1.06f, 1), 0.6f)
              .SetEase(engine::Ease::InOutSine)
              .SetLoops(-1, engine::LoopType::Yoyo);
        block->SetAsLastSibling();
      }
    }
  }
  // The paths start with the block's id: gold goes to "5/gold" and "32/gold", the gift to
  // "14/gift". The blocks must exist by now.
  for (const Cell& g : kGold) items->Find(std::to_string(BlockId(g.r, g.c)) + "/gold")->SetActive(true);
  for (const Cell& g : kGift) items->Find(std::to_string(BlockId(g.r, g.c)) + "/gift")->SetActive(true);
  for (const auto& pair : kLinks) {
    Node* link = Resources::Instance().Instantiate("Prefab/link", links);
    if (!link) return nullptr;
    // The name joins both ids: cells (1, 0) and (1, 1) give "11_12".
    link->name =
        std::to_string(BlockId(pair[0].r, pair[0].c)) + "_" + std::to_string(BlockId(pair[1].r, pair[1].c));
    const Vec3 a = CellCentre(pair[0].r, pair[0].c), b = CellCentre(pair[1].r, pair[1].c);
    // For that first pair the middle is x = (-270.5 - 161.5) / 2 = -216, y = -293.5.
    link->localPosition = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    link->localRotation = pair[0].r == pair[1].r ? 0.0f : 90.0f;
  }

  // A round under way: scores, gold, a part-spent time bar, props in their three looks.
  SetText(panel, "info/score/num", "1280");
  SetText(panel, "info/best/score", "5620");
  SetText(panel, "info/todayBest/score", "2140");
  SetText(panel, "info/make20/num", "x2");
  SetText(panel, "Gold/text", "1250");
  SetText(panel, "info/videoGold/time/txt", "0:04:59");
  if (auto* bar = panel->Find("info/time/cutTime/bar")->GetComponent<engine::Image>()) {
    bar->size.x = 400;
    // Moving the centre with the width keeps the left end at -305: a width of 400 puts the centre
    // at -105 and the right end at 95. A change of width needs this line too.
    bar->node()->localPosition.x = -305 + bar->size.x / 2;
  }
  // Prop 0 shows a count, prop 1 a price in place of the count, and prop 2 its lock.
  SetText(panel, "bottom/prop/0/unlock/num/txt", "2");
  Show(panel, "bottom/prop/1/unlock/num", false);
  Show(panel, "bottom/prop/1/unlock/price", true);
  SetText(panel, "bottom/prop/1/unlock/price/txt", "100");
  Show(panel, "bottom/prop/2/unlock", false);
  Show(panel, "bottom/prop/2/lock", true);
  // The star button is shown open: both lock nodes go off before the star and its count come on,
  // with the ring filled to four sixths.
  Show(panel, "bottom/star/lock", false);
  Show(panel, "bottom/star/lockStar", false);
  Show(panel, "bottom/star/star", true);
  Show(panel, "bottom/star/unlock", true);
  SetText(panel, "bottom/star/unlock/num/txt", "1");
  if (auto* ring = panel->Find("bottom/star/progress")->GetComponent<engine::Image>())
    ring->fillAmount = 4.0f / 6;
  // Both are on only in the plain game screen: BuildOverlays turns the two off again, BuildPopup
  // just the tip.
  Show(panel, "content/alarm", true);
  Show(panel, "tip", true);
  return canvas;
}

// Shows several overlays at once on top of the finished game screen. The nodes are already in the
// view, so this mostly switches them on and places them.
Node* ArtPreview::BuildOverlays(Node* root) {
  Node* canvas = BuildGame(root);
  if (!canvas) return nullptr;
  Node* panel = canvas->Find("GamePanel");
  Show(panel, "tip", false);
  Show(panel, "content/alarm", false);
  Show(panel, "Gold", false);
  Show(panel, "skillMask", true);
  Show(panel, "content/itemGroup/boomSelect", true);
  Node* select = panel->Find("content/itemGroup/boomSelect");
  // Centred across the view at the height of row 1, y = -293.5. As last child of itemGroup it
  // comes after the blocks BuildGame put there.
  select->localPosition = {0, CellCentre(1, 0).y, 0};
  select->SetAsLastSibling();
  SetText(panel, "skillMask/cancleBoom/unlock/num/txt", "1");
  Show(panel, "skillMask/cancleBoom/unlock/price", false);
  Show(panel, "info/time/cutTime/barPlus", true);
  if (auto* plus = panel->Find("info/time/cutTime/barPlus")->GetComponent<engine::Image>()) {
    // Starts at -305 like the main bar: 240 wide, it ends at -65 and so covers the first part of
    // the 400 already shown.
    plus->size.x = 240;
    plus->node()->localPosition.x = -305 + plus->size.x / 2;
  }
  Show(panel, "combo", true);
  Show(panel, "guidePanel", true);
  // The guide leads along row 4 from the block in column 0 over empty cells to column 3, with the
  // finger one cell on its way. Changing that row in kBoard would spoil the example.
  panel->Find("guidePanel/guide_from")->localPosition = CellCentre(4, 0);
  panel->Find("guidePanel/guide_to")->localPosition = CellCentre(4, 3);
  panel->Find("guidePanel/finger")->localPosition = CellCentre(4, 1);
  Show(panel, "guidePanel/skip", true);
  return canvas;
}

// Puts the popup together by hand from nodes and sprites under a node of its own beside the game
// view, so the view itself loses only its tip.
Node* ArtPreview::BuildPopup(Node* root) {
  Node* canvas = BuildGame(root);
  if (!canvas) return nullptr;
  Show(canvas->Find("GamePanel"), "tip", false);
  Node* popup = canvas->CreateChild("popup");
  auto image = [](Node* parent, const std::string& name, Vec3 pos, engine::Vec2 size,
                  const std::string& sprite) {
    Node* n = parent->CreateChild(name);
    n->localPosition = pos;
    auto* img = n->AddComponent<engine::Image>();
    img->size = size;
    if (!sprite.empty()) img->sprite = Resources::Instance().LoadSprite("Image/" + sprite);
    return n;
  };
  // Puts a child named "text" slightly above the parent's centre and returns it, so that a caller
  // can move or restyle it in the same statement. The Chinese face is set bold, the Latin one not.
  auto label = [](Node* parent, const std::string& text, int size, const char* colour,
                  engine::FontFace face) {
    Node* n = parent->CreateChild("text");
    n->localPosition = {0, 3, 0};
    auto* t = n->AddComponent<engine::Text>();
    t->text = engine::Texts::Show(text);
    t->fontSize = size;
    t->face = face;
    t->bold = face == engine::FontFace::Chinese;
    t->color = engine::Color::FromHex(colour);
    t->size = {400, 80};
    return n;
  };
  // Made before the frame, so the dimming layer comes ahead of the popup's content among the
  // children.
  image(popup, "dim", {0, 0, 0}, {720, 1600}, "ui/dim");
  Node* frame = popup->CreateChild("frame");
  image(frame, "panel", {0, 0, 0}, {600, 600}, "ui/panel");
  // The panel is 600 high around 0, so y = 300 centres the ribbon on its top edge.
  Node* title = image(frame, "title", {0, 300, 0}, {460, 100}, "ui/ribbon");
  label(title, "本局结束", 44, "#3A2400", engine::FontFace::Chinese)->localPosition = {0, 10, 0};
  Node* score = frame->CreateChild("score");
  score->localPosition = {0, 120, 0};
  label(score, "1280", 72, "#FFFFFF", engine::FontFace::Latin)->GetComponent<engine::Text>()->outlineWidth =
      4;
  // Finds the label just made by the name `label` gives it; "score" has no other child.
  score->Find("text")->GetComponent<engine::Text>()->outlineColor = engine::Color::FromHex("#0475FF");
  Node* gold = frame->CreateChild("gold");
  gold->localPosition = {0, 10, 0};
  image(gold, "coin", {-60, 0, 0}, {52, 52}, "ui/coin");
  label(gold, "x 36", 34, "#FFD166", engine::FontFace::Latin)->localPosition = {20, 0, 0};
  Node* video = image(frame, "double", {0, -110, 0}, {420, 100}, "ui/btnVideo");
  label(video, "看视频 双倍领取", 34, "#FFFFFF", engine::FontFace::Chinese)->localPosition = {24, 3, 0};
  // At -110 and 110 with a width of 200, the two buttons leave a gap of 20 between them.
  Node* again = image(frame, "restart", {-110, -230, 0}, {200, 90}, "ui/btnSecondary");
  label(again, "再来一局", 34, "#07303A", engine::FontFace::Chinese);
  Node* play = image(frame, "play", {110, -230, 0}, {200, 90}, "ui/btnPrimary");
  label(play, "继续", 34, "#3A2400", engine::FontFace::Chinese);
  image(frame, "close", {270, 270, 0}, {72, 72}, "ui/close");
  return canvas;
}

// Shows the same pieces once per mode, a column each, to compare the themes side by side.
Node* ArtPreview::BuildMenuThemes(Node* root) {
  Node* canvas = Canvas(root);
  struct Piece {
    const char* name;
    float y, w, h;
  };
  constexpr Piece kPieces[] = {{"menuBg", 400, 236, 524},  {"itemBg", 40, 228, 76},
                               {"startBtn", -70, 210, 70}, {"settingBtn", -170, 80, 80},
                               {"pause", -270, 80, 80},    {"starBg1", -370, 180, 60},
                               {"starBg2", -520, 200, 200}};
  const char* modes[] = {"Normal_5", "Normal_10", "Normal_15"};
  for (int m = 0; m < 3; ++m) {
    Node* column = canvas->CreateChild(modes[m]);
    // The columns stand at -240, 0 and 240; the widest piece is 236, which leaves 4 between
    // neighbours.
    column->localPosition = {-240.0f + 240.0f * m, 0, 0};
    for (const Piece& p : kPieces) {
      Node* n = column->CreateChild(p.name);
      n->localPosition = {0, p.y, 0};
      auto* img = n->AddComponent<engine::Image>();
      img->size = {p.w, p.h};
      // The file name is piece, underscore, mode, as in Image/diffPic/menuBg_Normal_5, so both
      // tables must match the files.
      img->sprite = Resources::Instance().LoadSprite(std::string("Image/diffPic/") + p.name + "_" + modes[m]);
    }
  }
  return canvas;
}

// Lists the image folder at run time, so a new .svg file appears on the sheet without a change
// here.
Node* ArtPreview::BuildSheet(Node* root) {
  namespace fs = std::filesystem;
  Node* canvas = Canvas(root);
  Node* bg = canvas->CreateChild("background");
  auto* bgImage = bg->AddComponent<engine::Image>();
  bgImage->size = {720, 1600};
  bgImage->color = engine::Color::FromHex("#3A3F5C");

  const fs::path dir = fs::path(engine::Paths::AssetsDir()) / "Image";
  std::vector<std::string> names;
  std::error_code ec;
  // With `ec` a missing or unreadable folder ends the walk without an exception, and the sheet
  // then holds what was found so far, perhaps nothing.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".svg") continue;
    // ui/coin.svg in the folder becomes "ui/coin", the form LoadSprite takes after "Image/".
    std::string name = fs::relative(it->path(), dir).replace_extension().generic_string();
    names.push_back(name);
  }
  // A directory walk has no set order; sorting keeps each image's place the same between runs.
  std::sort(names.begin(), names.end());

  constexpr int kPerRow = 8;
  constexpr float kPitchX = 88, kPitchY = 108, kTop = 740;
  Node* grid = canvas->CreateChild("sheet");
  for (size_t i = 0; i < names.size(); ++i) {
    // Centres the eight columns, from x = -308 to 308. Image 9 falls in column 1 of row 1, at x =
    // -220, y = 632. Fourteen rows, or 112 images, fit on the background.
    const float x = -kPitchX * (kPerRow - 1) / 2 + kPitchX * float(i % kPerRow);
    const float y = kTop - kPitchY * float(i / kPerRow);
    Node* cell = grid->CreateChild(names[i]);
    cell->localPosition = {x, y, 0};
    auto* image = cell->AddComponent<engine::Image>();
    image->sprite = Resources::Instance().LoadSprite("Image/" + names[i]);
    image->size = {76, 76};
    image->preserveAspect = true;
    Node* label = cell->CreateChild("label");
    label->localPosition = {0, -47, 0};
    auto* text = label->AddComponent<engine::Text>();
    const auto slash = names[i].find('/');
    // Drops only the first folder: "ui/coin" is labelled "coin", and a deeper name keeps the rest
    // of its path.
    text->text = slash == std::string::npos ? names[i] : names[i].substr(slash + 1);
    text->fontSize = 13;
    text->face = engine::FontFace::Latin;
    text->size = {88, 18};
  }
  return canvas;
}

}  // namespace bm
