#pragma once

#include "frame/Singleton.h"

namespace bm {

// Keeps the daily challenge.
class ChallengeManager : public Singleton<ChallengeManager> {
 public:
  // Called for every 20 made in a round, the first included. The challenge
  // record counts it towards today's targets once the challenge exists.
  void UpdateMerge20Progress() {}
  // Deals today's challenge when the day has turned; the challenge record does it once it exists.
  void InitTodayChallenge() {}
  // A challenge reward waits to be claimed; none can until the challenge exists.
  bool IsRed() const { return false; }
};

}  // namespace bm
