#include "app/start/GameStart.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/start/DesktopBridge.h"
#ifdef __EMSCRIPTEN__
#include "app/start/WebBridge.h"
#endif
#include "data/AchieveType.h"
#include "data/GameConfig.h"
#include "desktop/VideoStandIn.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "frame/Main.h"
#include "meta/AchieveManager.h"
#include "meta/SettingWindow.h"
#include "meta/TaskManager.h"
#include "meta/VoteWindow.h"
#include "platform/AdManager.h"
#include "platform/NativeApi.h"
#include "platform/PlatformSettings.h"
#include "platform/WebManager.h"

namespace bm {
namespace {

// BM_VIDEO_SECONDS sets how long the desktop reward video lasts.
void ReadVideoSeconds() {
  const char* env = std::getenv("BM_VIDEO_SECONDS");
  if (!env || !*env) return;
  char* end = nullptr;
  const float seconds = std::strtof(env, &end);
  if (end && *end == '\0' && seconds > 0 && seconds <= 60) {
    engine::VideoStandIn::seconds = seconds;
  } else {
    engine::Log::Warning("BM_VIDEO_SECONDS must be a number of seconds from above 0 to 60; keeping " +
                         std::to_string(engine::VideoStandIn::seconds));
  }
}

// BM_STORE_PACKAGE_ID names the game in the store the rating window links to.
void ReadStorePackageId() {
  const char* env = std::getenv("BM_STORE_PACKAGE_ID");
  if (!env || !*env) return;
  const std::string id = env;
  // It goes into a link: letters, digits, dots and underscores only.
  const bool sound = id.size() <= 150 && id.find_first_not_of(
                                             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789._") == std::string::npos;
  if (sound)
    VoteWindow::storePackageId = id;
  else
    engine::Log::Warning("BM_STORE_PACKAGE_ID may hold letters, digits, dots and underscores only; keeping " +
                         VoteWindow::storePackageId);
}

// BM_CONTACT_ADDRESS is where the settings' "contact us" leads: a mailto: or https: link.
void ReadContactAddress() {
  const char* env = std::getenv("BM_CONTACT_ADDRESS");
  if (!env || !*env) return;
  const std::string link = env;
  const bool scheme = link.rfind("mailto:", 0) == 0 || link.rfind("https://", 0) == 0;
  // Handed to the device's link opener as it stands: nothing that could end or bend a link.
  const bool plain = link.size() <= 300 && std::none_of(link.begin(), link.end(), [](char c) {
                       const auto u = static_cast<unsigned char>(c);
                       return u <= 0x20 || u == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>';
                     });
  if (scheme && plain && link.size() > std::string("mailto:").size())
    SettingWindow::contactAddress = link;
  else
    engine::Log::Warning(
        "BM_CONTACT_ADDRESS must be a mailto: or https: link without spaces or quotes; the contact button "
        "stays hidden");
}

// The desktop SDK's panels, unless a publisher's web SDK is on the page.
std::unique_ptr<SdkBridge> DefaultBridge() {
#ifdef __EMSCRIPTEN__
  if (engine::WebSdk::Present()) return std::make_unique<WebBridge>();
#endif
  return std::make_unique<DesktopBridge>();
}

}  // namespace

engine::Node* StartGame(engine::App& app) {
  // Before any view is built: views take their texts in the player's language as they load.
  GameConfig::LoadEnglishTable();
  ReadVideoSeconds();
  ReadStorePackageId();
  ReadContactAddress();
  AdManager::instance().onVideoWatched = [] {
    TaskManager::instance().UpdateWatchVideo();
    AchieveManager::instance().UpdateAchieveProgress(AchieveType::WatchVideo, 0);
  };
  PlatformSettings::Load(engine::Paths::DataDir());
  engine::Node* start = app.root()->CreateChild("Start");
  start->AddComponent<Main>();
  // The platform services sit on the start node beside Main, which hands them out.
  Main::WebMgr = start->AddComponent<WebManager>();
  auto* nativeApi = start->AddComponent<NativeApi>();
  nativeApi->SetBridge(makeSdkBridge ? makeSdkBridge() : DefaultBridge());
  Main::nativeApi = nativeApi;
  return start;
}

}  // namespace bm
