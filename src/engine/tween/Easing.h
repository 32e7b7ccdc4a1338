#pragma once
#include <string>

namespace engine {

// Easing curves: progress 0..1 in, shaped progress out (Back and Elastic leave 0..1
// on the way; every curve starts at 0 and ends at 1).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
};

class Easing {
 public:
  // The ease of tweens that are not given one.
  static constexpr Ease kDefault = Ease::OutQuad;

  static float Evaluate(Ease ease, float t);
  static const char* Name(Ease ease);
  // By name as written in Name ("OutBack"); false when unknown.
  static bool Parse(const std::string& name, Ease& out);
};

}  // namespace engine
