#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Node;
class Text;

// Builds node trees from view and template JSON (docs/VIEWS.md). The loader
// reads the node members and the components image, text, canvasGroup,
// canvas and mask itself; other component members are built by whoever
// registered them, after the node's children exist so a builder can find them.
class ViewLoader {
 public:
  using Builder = std::function<void(Node&, const nlohmann::ordered_json&)>;

  // A fresh tree for `view`; null (and an error) when it is not a JSON object.
  // `source` names the view in log lines.
  static std::unique_ptr<Node> Build(const nlohmann::ordered_json& view, const std::string& source = "");
  // The same tree with only what the loader reads itself (how it looks):
  // registered components are left off, so a copy made to draw ahead runs
  // no code of theirs.
  static std::unique_ptr<Node> BuildLooks(const nlohmann::ordered_json& view, const std::string& source = "");
  // Reads a "text" member into `out` as a view's node would get it (`nodeSize`:
  // the node's size, if it has one).
  static void ReadText(const nlohmann::ordered_json& text, const Vec2* nodeSize, Text& out,
                       const std::string& source = "");
  // Registers the builder of a component member; a later one replaces it.
  static void RegisterComponent(const std::string& member, Builder build);
  // Takes a registration back; an engine widget's own reader returns.
  static void UnregisterComponent(const std::string& member);
  static bool IsRegistered(const std::string& member);

  // Readers shared with the builders of other components: each logs a
  // warning naming `what` and leaves `out` alone when the value is malformed.
  static bool ReadVec2(const nlohmann::ordered_json& j, Vec2& out, const std::string& what);
  static bool ReadColor(const nlohmann::ordered_json& j, Color& out, const std::string& what);

 private:
  static std::unique_ptr<Node> Build(const nlohmann::ordered_json& view, const std::string& source,
                                     bool looksOnly);
};

}  // namespace engine
