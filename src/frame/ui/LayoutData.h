#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/ui/ScreenType.h"
#include "frame/ui/Vector3Obj.h"

namespace bm {

// One layout file: where each laid-out node of a view goes on one screen type.
class LayoutData {
 public:
  ScreenType screeType = ScreenType::Mobile_Android;
  std::vector<Vector3Obj> pos;    // local positions, in UILayout::layoutList order
  std::vector<Vector3Obj> scale;  // local scales, same order

  // False with the reason in `error` (and `out` untouched) when the JSON is no layout.
  static bool FromJson(const nlohmann::ordered_json& j, LayoutData& out, std::string& error);
  nlohmann::ordered_json ToJson() const;
};

}  // namespace bm
