// The mode the start button starts, and the menu's pictures and effect coloured by it.
#include "core/GameData.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Image.h"
#include "frame/Main.h"
#include "frame/resource/ResourceManager.h"
#include "game/NodeHelpers.h"
#include "meta/MenuWindow.h"

namespace bm {
namespace {

constexpr const char* kEffect = "menuEffect";
constexpr const char* kEffectAnimation = "idle";

struct ModeLook {
  GameModel mode;
  engine::Color effect;
};
constexpr ModeLook kLooks[] = {{GameModel::Normal_5, engine::Color::FromBytes(0, 201, 243)},
                               {GameModel::Normal_10, engine::Color::FromBytes(255, 158, 244)},
                               {GameModel::Normal_15, engine::Color::FromBytes(255, 192, 194)}};

// The mode's picture through the game's sprite cache (the menu pictures are preloaded there).
void SetModePicture(engine::Node* go, const std::string& picture, GameModel mode) {
  engine::Image* image = ImageOf(go);
  if (!image) return;
  const std::string name = "diffPic/" + picture + "_" + GameModelName(mode);
  if (Main::ResManager && !Main::ResManager->isDestroyed()) image->sprite = Main::ResManager->GetSprite(name);
}

}  // namespace

bool MenuWindow::IsUnlocked(GameModel mode) {
  switch (mode) {
    case GameModel::Normal_5:
      return true;
    case GameModel::Normal_10:
      return GameData::playData.isUnlock10;
    case GameModel::Normal_15:
      return GameData::playData.isUnlock15;
    default:
      return false;
  }
}

void MenuWindow::ChooseModel(GameModel mode) {
  if (!IsUnlocked(mode)) return;
  chosenModel = mode;
  GameData::selectModel = mode;
  RefreshModes();
}

void MenuWindow::RefreshModes() {
  // One mode is no choice: the choosers show only once another is unlocked.
  bool any = false;
  for (size_t i = 1; i < kModes.size(); ++i) any = any || IsUnlocked(kModes[i]);
  SetShown(Find("mode"), any);
  for (size_t i = 0; i < kModes.size(); ++i) {
    SetShown(modeBtns[i], IsUnlocked(kModes[i]));
    SetShown(modeBtns[i] ? modeBtns[i]->Find("select") : nullptr, kModes[i] == chosenModel);
  }
  // The menu dresses in the mode a press of start would play.
  const GameModel look = IsUnlocked(chosenModel) ? chosenModel : GameModel::Normal_5;
  SetModePicture(menuBg, "menuBg", look);
  SetModePicture(startBtn, "startBtn", look);
  SetModePicture(settingBtn, "settingBtn", look);
  ColourMenuEffect();
}

void MenuWindow::LoadMenuEffect() {
  if (!menuBg || menuEffect) return;
  menuEffect = menuBg->CreateChild(kEffect);
  menuEffect->localScale = engine::Vec3::One();
  menuEffect->localPosition = {};
  if (engine::SkeletonAnimation* anim = SkeletonOn(menuEffect, kEffect))
    anim->SetAnimation(0, kEffectAnimation, true);
  ColourMenuEffect();
}

void MenuWindow::ColourMenuEffect() {
  auto* anim = menuEffect ? menuEffect->GetComponent<engine::SkeletonAnimation>() : nullptr;
  if (!anim || anim->color.a == 0) return;  // a missing effect stays unseen
  anim->color = engine::Color(1, 1, 1, 1);  // the effect's own colours
  for (const ModeLook& look : kLooks)
    if (look.mode == GameData::selectModel) anim->color = look.effect;
}

}  // namespace bm
