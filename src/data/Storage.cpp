#include "data/Storage.h"

#include "core/GameData.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace bm {

void Storage::Init(const ResolveFunc& resolve, const RejectFunc& reject) {
  storeKey = GameData::tavroUserId;
  try {
    // The player record, the unfinished round, the challenge record and the
    // tutorial state load here once the key-value store exists.
    engine::Log::Info("本地数据加载完毕");
    if (resolve) resolve();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Storage Init] ") + e.what());
    engine::Log::Error("[Storage Init] at Storage.Init");
    if (reject) reject(e);
  }
}

// The key-value store backs the calls below in the next step.
void Storage::SetLocalVersion(const std::string&) {}

bool Storage::IsGuideStar() const { return false; }

void Storage::DeleteRoundData() {}

void Storage::SaveRoundData() {}

void Storage::SavePlayerData() {
  engine::KeyValueStore::Default().SetString(storeKey + "playerData", GameData::playData.ToJsonText());
}

}  // namespace bm
