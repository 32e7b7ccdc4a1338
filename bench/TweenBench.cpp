/*
 * Times the tween manager alone as it advances a fixed load of tweens by one 120 Hz step. App
 * setup and the first full step fall outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

// One frame of 500 running tweens: moves, scales and sequences on their own nodes.
static void BM_Step500Tweens(benchmark::State& state) {
  App app({.headless = true});
  std::vector<Node*> nodes;
  for (int i = 0; i < 500; ++i) nodes.push_back(app.root()->CreateChild("n"));
  for (int i = 0; i < 500; ++i) {
    Node* n = nodes[i];
    // Over 500 nodes this gives 167 moves, 167 scales and 166 sequences. Each one loops without
    // end (-1), so none finishes and the load stays the same however many iterations run.
    switch (i % 3) {
      case 0:
        Tween::LocalMove(n, {100, 200}, 1).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        Tween::Scale(n, 1.2f, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
        break;
      default:
        Sequence::Create()
            .Append(Tween::LocalMoveY(n, 50, 0.3f))
            .AppendCallback([] {})
            .Append(Tween::LocalMoveY(n, 0, 0.3f))
            .SetLoops(-1);
        break;
    }
  }
  app.Step(1.0f / 120);
  for (auto _ : state) TweenManager::Instance().Step(1.0f / 120, 1.0f / 120);
  state.counters["tweens"] = TweenManager::Instance().ActiveCount();
}
BENCHMARK(BM_Step500Tweens);

BENCHMARK_MAIN();
