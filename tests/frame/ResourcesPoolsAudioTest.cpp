/*
 * Exercises the managers that hand out shared things: pooled nodes, cached sprites, view and
 * prefab templates, and audio sources. Loads are started as routines and answer through callbacks
 * once the app is stepped, so the tests check both that nothing has arrived before Frames and what
 * has arrived after it. The caches also remember names that were not found, and several checks
 * rest on that. The audio tests depend on the switches in GameData and, for music, on which window
 * is shown.
 */
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/TempAssets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "frame/ProbeWindow.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/SettingManager.h"
#include "frame/resource/PoolManager.h"
#include "frame/resource/ResourceManager.h"
#include "frame/window/WindowManager.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

class ManagersTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::App> app;

  void SetUp() override {
    test::ResetWorld();
    app = std::make_unique<engine::App>(engine::AppOptions{.headless = true});
  }
  // The managers are reset while the app and its nodes still exist; the app is freed last.
  void TearDown() override {
    test::ResetWorld();
    app.reset();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) app->Step(1.0f / 60);
  }
  // Every call creates another "Start" node with a new manager on it, so a test calls this once
  // and keeps the pointer.
  ResourceManager* Resources() { return app->root()->CreateChild("Start")->AddComponent<ResourceManager>(); }
};

TEST_F(ManagersTest, PoolsHandBackTheirNodesFirstReturnedFirstReused) {
  PoolManager& pools = PoolManager::instance();
  pools.Init();
  ASSERT_EQ(pools.prefabList.size(), 10u);
  // Looking up a key that is absent would insert an empty entry, which then fails the null check,
  // so this also proves that every listed key has a template.
  for (const char* key : PoolManager::keyList) EXPECT_NE(pools.prefabList[key], nullptr) << key;

  engine::Node* board = app->root()->CreateChild("board");
  engine::Node* a = pools.Get("block");
  engine::Node* b = pools.Get("block");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // A fresh copy of the template, named after its key.
  EXPECT_EQ(a->name, "block");
  EXPECT_NE(a->Find("icon"), nullptr);
  EXPECT_NE(a->Find("num"), nullptr);
  // Both nodes are moved, and one is renamed, so that the checks below can show what Recycle and
  // Get put back.
  a->SetParent(board);
  b->SetParent(board);
  a->name = "17";
  EXPECT_EQ(pools.UsingCount("block"), 2);

  // b goes back before a, the reverse of the order they were taken in, so the order of reuse can
  // be told apart. The repeated return of a must neither add a second entry nor push the use count
  // below zero.
  pools.Recycle("block", b);
  pools.Recycle("block", a);
  pools.Recycle("block", a);  // twice: still once in the pool
  EXPECT_EQ(pools.PoolCount("block"), 2);
  EXPECT_EQ(pools.UsingCount("block"), 0);
  EXPECT_FALSE(a->activeSelf());
  // A returned node leaves the board for the root, so it no longer depends on the board.
  EXPECT_EQ(a->parent(), app->root());

  // The pool works as a queue: b was returned first and comes out first, then a, with its name
  // changed from "17" back to the key.
  EXPECT_EQ(pools.Get("block"), b);
  engine::Node* again = pools.Get("block");
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->name, "block");
  EXPECT_TRUE(again->activeSelf());
  EXPECT_NE(pools.Get("block"), a);  // the pool is empty again: a new one
  EXPECT_EQ(pools.UsingCount("block"), 3);

  engine::LogCapture log;
  // An unknown key is logged by Get and by Recycle alike, which makes the two errors counted
  // below.
  EXPECT_EQ(pools.Get("nothing"), nullptr);
  pools.Recycle("nothing", a);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Pool Manager]:can't find key-nothing"), 2);

  // The weak pointer tells whether the node is gone without touching freed memory. Destroyed nodes
  // are checked after a frame has passed. The templates survive, so Get still works afterwards.
  std::weak_ptr<void> life = a->lifetime();
  pools.Destory();
  Frames();
  EXPECT_TRUE(life.expired());
  EXPECT_EQ(pools.UsingCount("block"), 0);
  EXPECT_EQ(pools.prefabList.size(), 10u);
  EXPECT_NE(pools.Get("block"), nullptr);
}

TEST_F(ManagersTest, TheSpriteCacheRemembersAMissingNameAndAnswersItAtOnce) {
  ResourceManager* res = Resources();
  std::vector<std::shared_ptr<engine::Sprite>> got;
  int answers = 0;
  // Records every answer in order: index 0 is the found sprite, 1 the missing one, 2 and 3 the
  // repeats of each from the cache.
  auto note = [&](std::shared_ptr<engine::Sprite> s) {
    ++answers;
    got.push_back(s);
  };
  ResourceManager::Runner()->StartRoutine(res->LoadSprite("common/startBg", note));
  ResourceManager::Runner()->StartRoutine(res->LoadSprite("no/such", note));
  EXPECT_EQ(answers, 0);  // loads answer in a later frame
  Frames(2);
  ASSERT_EQ(answers, 2);
  EXPECT_NE(got[0], nullptr);
  EXPECT_EQ(got[1], nullptr);
  // The count is checked before the lookup with brackets, which would itself add an empty entry
  // and hide a missing one.
  ASSERT_EQ(res->m_cacheSpriteList.count("no/such"), 1u);
  EXPECT_EQ(res->m_cacheSpriteList["no/such"], nullptr);

  // Asked again, the missing name answers none at once, without a load.
  engine::LogCapture log;
  ResourceManager::Runner()->StartRoutine(res->LoadSprite("no/such", note));
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(got[2], nullptr);
  // Nothing is pending, so the answer came from the remembered miss and not from a second load.
  EXPECT_EQ(engine::Resources::Instance().pendingCount(), 0);
  ResourceManager::Runner()->StartRoutine(res->LoadSprite("common/startBg", note));
  EXPECT_EQ(answers, 4);
  EXPECT_EQ(got[3], got[0]);
  // Skeleton pictures come through the same cache.
  ASSERT_TRUE(engine::SkeletonAnimation::spriteResolver);
  EXPECT_EQ(engine::SkeletonAnimation::spriteResolver("common/startBg"), got[0]);
  // The capture began after the first miss, so a warning here would mean that the missing name was
  // searched for again.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "sprite not found"), 0);
}

TEST_F(ManagersTest, StartUpPreloadResolvesAfterExactlyTwentyOneArrivalsFoundOrNot) {
  TempAssets assets;
  // Just two of the diffPic pictures are provided; others, such as itemBg_Normal_5, are missing on
  // purpose and still have to count as arrivals.
  assets.WriteSvg("Image/diffPic/menuBg_Normal_10.svg", "#FF7EB6");
  assets.WriteSvg("Image/diffPic/pause_Normal_15.svg", "#36D1F4");
  ResourceManager* res = Resources();
  int arrivals = 0;
  res->m_cacheSpriteList["stale"] = nullptr;
  int resolved = 0;
  engine::LogCapture log;
  // The callback takes the cache size at the moment it runs, so 21 shows that it waited for the
  // last arrival. Missing pictures are included, because they are cached as empty entries.
  res->Init([&] {
    ++resolved;
    arrivals = static_cast<int>(res->m_cacheSpriteList.size());
  });
  EXPECT_EQ(resolved, 0);
  EXPECT_EQ(res->m_cacheSpriteList.count("stale"), 0u);  // the preload starts from an empty cache
  Frames(3);
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(arrivals, 21);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "[Res Init]"), 1);
  EXPECT_NE(res->m_cacheSpriteList["diffPic/menuBg_Normal_10"], nullptr);
  EXPECT_NE(res->m_cacheSpriteList["diffPic/pause_Normal_15"], nullptr);
  EXPECT_EQ(res->m_cacheSpriteList.count("diffPic/itemBg_Normal_5"), 1u);
  EXPECT_EQ(res->m_cacheSpriteList["diffPic/itemBg_Normal_5"], nullptr);
  EXPECT_EQ(res->m_cacheSpriteList.count("diffPic/starBg2_Normal_15"), 1u);
}

TEST_F(ManagersTest, ViewsAndTemplatesLoadInALaterFrameAndMissingOnesGiveNone) {
  std::vector<std::string> seen;
  // Builds a callback that tags its answer with a label. The label is captured by value because
  // the argument is gone by the time the load answers; the list is captured by reference and has
  // to outlive the routines.
  auto note = [&](const std::string& what) {
    return [&seen, what](std::shared_ptr<const nlohmann::ordered_json> t) {
      seen.push_back(what + (t ? ":yes" : ":none"));
    };
  };
  auto* runner = ResourceManager::Runner();
  runner->StartRoutine(ResourceManager::LoadView("Float", note("Float")));
  runner->StartRoutine(ResourceManager::LoadView("nothing", note("nothing")));
  runner->StartRoutine(ResourceManager::LoadPrefab("Prefab/link", note("link")));
  // An empty path gets no answer at all, not even an empty one, so four requests leave three
  // entries. Code that waits for a callback must not pass an empty path.
  runner->StartRoutine(ResourceManager::LoadPrefab("", note("empty")));
  EXPECT_TRUE(seen.empty());
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"Float:yes", "nothing:none", "link:yes"}));
}

TEST_F(ManagersTest, EffectSourcesAreReusedWhenIdleAndGrowOnlyWithOverlappingEffects) {
  AudioManager& audio = AudioManager::instance();
  engine::LogCapture log;
  audio.Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "[Audio Manager Init]"), 1);
  ASSERT_NE(audio.m_audioRoot, nullptr);
  EXPECT_EQ(audio.m_audioRoot->name, "AudioRoot");
  EXPECT_EQ(audio.m_audioRoot->parent(), app->root());
  ASSERT_NE(audio.bgm_source, nullptr);

  // Looping, so each stays busy for as long as the test wants.
  audio.PlaySound(SfxType::lineUp, true);
  Frames();
  // The clip is cached by now, so the second source is playing at once, with no frame in between.
  // Both sources share the one cached clip.
  audio.PlaySound(SfxType::lineUp, true);
  ASSERT_EQ(audio.sfx_sourceList.size(), 2u);
  EXPECT_TRUE(audio.sfx_sourceList[0]->isPlaying());
  EXPECT_TRUE(audio.sfx_sourceList[1]->isPlaying());
  EXPECT_EQ(audio.sfx_cache.size(), 1u);

  // Stops every source that plays this sound, not just the latest.
  audio.StopSound(SfxType::lineUp);
  EXPECT_FALSE(audio.sfx_sourceList[0]->isPlaying());
  EXPECT_FALSE(audio.sfx_sourceList[1]->isPlaying());
  // The first two calls take the two idle sources; the third finds both busy and adds one, which
  // makes three.
  audio.PlaySound(SfxType::lineUp, true);
  audio.PlaySound(SfxType::lineUp, true);
  audio.PlaySound(SfxType::lineUp, true);
  EXPECT_EQ(audio.sfx_sourceList.size(), 3u);
  EXPECT_EQ(audio.m_audioRoot->components().size(), 4u);  // the music source and three effect sources

  audio.StopAll();
  for (auto* s : audio.sfx_sourceList) EXPECT_FALSE(s->isPlaying());

  // Effects switched off start nothing.
  GameData::playData.sfxOn = false;
  audio.PlaySound(SfxType::click);
  Frames();
  // The switch is checked before loading: the click sound never even reached the cache.
  EXPECT_EQ(audio.sfx_cache.count(SfxType::click), 0u);
  for (auto* s : audio.sfx_sourceList) EXPECT_FALSE(s->isPlaying());
}

TEST_F(ManagersTest, MusicFollowsItsSwitchAndTheScreenInFront) {
  TempAssets assets;
  assets.Write("Prefab/View/Menu.json", test::ProbeView("Menu"));
  engine::Node* canvas = app->root()->CreateChild("Canvas");
  canvas->AddComponent<engine::Canvas>();
  test::ProbeLog probes;
  // The probe stands in for the menu window, so music can be tested without the real menu. It has
  // to be installed before ShowWindow asks for that type.
  test::ProbeA::Install(WindowType::MenuWindow, probes, "Menu", 1);
  AudioManager& audio = AudioManager::instance();
  audio.Init();
  // The clips come from the game's own folder.
  engine::Paths::SetAssetsDir("");

  GameData::initPlayerData();
  GameData::playData.bgmOn = false;
  // With the switch off, PlayBgm does not even load the clip, which is why the cache stays empty.
  audio.PlayBgm(BgmType::MenuBgm);
  Frames(2);
  EXPECT_TRUE(audio.bgm_cache.empty());
  EXPECT_FALSE(audio.bgm_source->isPlaying());

  // The assets folder is switched for the time it takes to load the probe's view, then switched
  // back so that the music clip can be found.
  engine::Paths::SetAssetsDir(assets.dir());
  WindowManager::instance().ShowWindow(WindowType::MenuWindow);
  Frames(2);
  engine::Paths::SetAssetsDir("");
  ASSERT_TRUE(WindowManager::instance().isShow(WindowType::MenuWindow));
  // No PlayBgm call follows: turning the switch on picks the music for the window that is shown,
  // here the menu.
  SettingManager::instance().SetBgmOn(true);
  Frames(2);
  ASSERT_EQ(audio.bgm_cache.count(BgmType::MenuBgm), 1u);
  EXPECT_EQ(audio.bgm_source->clip, audio.bgm_cache[BgmType::MenuBgm]);
  EXPECT_TRUE(audio.bgm_source->loop);
  EXPECT_TRUE(audio.bgm_source->isPlaying());
  // The switch is saved with the player record at once.
  std::string saved = engine::KeyValueStore::Default().GetString(Storage::instance().storeKey + "playerData");
  EXPECT_NE(saved.find("\"bgmOn\":true"), std::string::npos);

  // Turning the switch off stops the music within the call and saves the record again, so no frame
  // is needed before the checks.
  SettingManager::instance().SetBgmOn(false);
  EXPECT_FALSE(audio.bgm_source->isPlaying());
  saved = engine::KeyValueStore::Default().GetString(Storage::instance().storeKey + "playerData");
  EXPECT_NE(saved.find("\"bgmOn\":false"), std::string::npos);
  SettingManager::instance().SetVibOn(false);
  EXPECT_FALSE(GameData::playData.vibOn);
  audio.Vibrate();  // nothing happens on a desktop
}

}  // namespace
}  // namespace bm
