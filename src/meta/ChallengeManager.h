#pragma once

#include "frame/Singleton.h"

namespace bm {

// Keeps the daily challenge.
class ChallengeManager : public Singleton<ChallengeManager> {
 public:
  // Called for every 20 made in a round, the first included. The challenge
  // record counts it towards today's targets once the challenge exists.
  void UpdateMerge20Progress() {}
};

}  // namespace bm
