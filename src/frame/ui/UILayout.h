#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "frame/ui/LayoutData.h"
#include "frame/ui/ScreenType.h"

namespace engine {
class Node;
}

namespace bm {

// Places the nodes of a view for the screen's shape: the layout files of the
// two nearest reference ratios are blended by where the screen's ratio falls
// between them (one file when it matches a reference or lies outside them).
class UILayout : public engine::Component {
 public:
  std::vector<engine::Node*> layoutList;           // the nodes it places, set in the view
  ScreenType m_type = ScreenType::Mobile_Android;  // set in the view; not used in the adaptation
  // Width / height of each screen type, in ScreenType order.
  std::array<float, 4> aspectList = {0.46f, 0.56f, 0.6f, 0.75f};
  // Every ratio above 0.6 that matches no reference counts as Pad_Ios.
  bool isResizeOnPad = false;

  // Width / height rounded to two decimals.
  static float Ratio(int width, int height);
  // The screen in pixels: the window's own size, else (headless) the design size.
  static void ScreenSize(int& width, int& height);

  // Adapts to the screen once its node is built.
  void Start() override;
  // Reads the layout for the current screen and applies it.
  void Adapter();
  // Zero, one or two screen types for a ratio.
  std::vector<ScreenType> GetCurScreenType(float ratio) const;
  // Loads the layout files of the types and hands one (blended for two) to action.
  void GetLayoutData(const std::vector<ScreenType>& types,
                     const std::function<void(const LayoutData&)>& action);
  // Puts each listed node that has an entry where the layout says.
  void Apply(const LayoutData& data);

  // The screen size used by Adapter; 0 x 0 asks the window (tests set a size).
  int screenWidth = 0;
  int screenHeight = 0;

  std::unique_ptr<engine::Component> Clone() const override;

 private:
  bool LoadLayout(ScreenType type, LayoutData& out) const;
  std::string ViewName() const;
  std::vector<std::weak_ptr<void>> lives_;
  friend void ReadLayoutJson(engine::Node&, const nlohmann::ordered_json&);
};

}  // namespace bm
