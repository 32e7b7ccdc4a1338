#pragma once
#include <string>

#include "data/LoadCallbacks.h"
#include "frame/Singleton.h"

namespace bm {

// The storage layer: the only code that touches the key-value store. Every
// key is a fixed text joined with the store key (the platform user id).
//
// For now these are the entry points only; the key-value store backs them in
// the next step (records, day-keyed flags, the round and its block-id counter).
class Storage : public Singleton<Storage> {
 public:
  // "" until the first Init, then the user id as it was when Init last ran.
  std::string storeKey;

  // Takes the store key and loads the saved records, then logs
  // "本地数据加载完毕" and calls resolve. A failure is logged and handed to reject.
  void Init(const ResolveFunc& resolve = nullptr, const RejectFunc& reject = nullptr);
  // Records the configuration version under "version_" + store key.
  void SetLocalVersion(const std::string& version);
  // Whether the star tutorial has been seen.
  bool IsGuideStar() const;
  // Forgets the saved round and its block-id counter.
  void DeleteRoundData();
  // Writes the live player record under the store key + "playerData".
  void SavePlayerData();
  // Saves the live round and the block-id counter (never during the tutorial).
  void SaveRoundData();
};

}  // namespace bm
