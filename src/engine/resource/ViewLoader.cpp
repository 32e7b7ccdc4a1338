/*
 * Turns view JSON into a tree of nodes in one recursive walk. The Build variants make one
 * BuildContext per view and hand it to BuildNode, which sets up the node, then the components read
 * here, then the children, and last the members whose builders sit in a registry shared by all
 * views. A malformed value is logged and the field keeps what it had, so one bad member does not
 * stop the rest. The registry has no lock: do not change it on one thread while another builds.
 */
#include "engine/resource/ViewLoader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetJson.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// The engine's own widgets: readable from the start, and back again when a
// replacement of one is unregistered.
const std::map<std::string, ViewLoader::Builder>& EngineWidgets() {
  // Built on first use, so a registration made while other statics are still being set up finds
  // the map ready.
  static const std::map<std::string, ViewLoader::Builder> widgets = [] {
    std::map<std::string, ViewLoader::Builder> r;
    // The callback holds `r` by reference and is good only while this lambda runs.
    RegisterWidgetJson(
        [&r](const std::string& member, WidgetJsonReader read) { r[member] = std::move(read); });
    r["skeleton"] = &ReadSkeletonJson;
    return r;
  }();
  return widgets;
}

// Starts as a copy of the engine's map, so replacing a reader here leaves the original there for
// UnregisterComponent to put back.
std::map<std::string, ViewLoader::Builder>& Registry() {
  static std::map<std::string, ViewLoader::Builder> registry = EngineWidgets();
  return registry;
}

// Keys BuildNode reads by itself. Its last loop skips them, so a builder registered under one of
// these names is not called from there. A new built-in member must be added here too, or it is
// reported as unknown.
const std::set<std::string>& NodeMembers() {
  static const std::set<std::string> members = {"name",        "pos",    "scale",    "rot",   "active",
                                                "layer",       "size",   "children", "image", "text",
                                                "canvasGroup", "canvas", "mask"};
  return members;
}

// The unsigned char parameter matters: tolower is undefined for the negative values a plain char
// can hold in UTF-8 text.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// One per build, passed by reference down the recursion so that `warnedMembers` spans the whole
// tree. It is filled by position, so the order of the fields counts.
struct BuildContext {
  std::string source;
  std::set<std::string> warnedMembers;  // one warning per unknown member and view
  bool looksOnly = false;               // registered components are left off

  // The label for ReadVec2 and ReadColor, which log by themselves but know neither view nor node.
  // Source "shop", node "Root/Icon" and key "pos" give: view shop, node Root/Icon, "pos".
  std::string What(const std::string& where, const std::string& key) const {
    return "view " + (source.empty() ? std::string("(unnamed)") : source) + ", node " + where + ", \"" + key +
           "\"";
  }
  void Warn(const std::string& where, const std::string& msg) {
    Log::Warning("view " + (source.empty() ? std::string("(unnamed)") : source) + ", node " + where + ": " +
                 msg);
  }
};

bool ReadNumber(const Json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return true;
}

// A missing key leaves `out` at its default in silence; a wrong type leaves it too, but warns. T
// picks the branch at compile time, and bool has to be tested before the integral types because it
// is one of them. Each successful read returns before the warning at the end.
template <class T>
void ReadField(const Json& obj, const char* key, T& out, BuildContext& ctx, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) return void(out = it->template get<bool>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) return void(out = it->template get<std::string>());
  } else if constexpr (std::is_integral_v<T>) {
    // A fraction is cut towards zero: 2.9 is read as 2.
    if (it->is_number()) return void(out = static_cast<T>(it->template get<double>()));
  } else {
    if (it->is_number()) return void(out = it->template get<float>());
  }
  ctx.Warn(where, std::string("\"") + key + "\" has the wrong type");
}

void ReadVec(const Json& obj, const char* key, Vec2& out, BuildContext& ctx, const std::string& where) {
  auto it = obj.find(key);
  if (it != obj.end()) ViewLoader::ReadVec2(*it, out, ctx.What(where, key));
}

void ReadColorField(const Json& obj, const char* key, Color& out, BuildContext& ctx,
                    const std::string& where) {
  auto it = obj.find(key);
  if (it != obj.end()) ViewLoader::ReadColor(*it, out, ctx.What(where, key));
}

void BuildImage(Node& n, const Json& j, const Vec2* nodeSize, BuildContext& ctx, const std::string& where) {
  auto* img = n.AddComponent<Image>();
  std::string sprite;
  ReadField(j, "sprite", sprite, ctx, where);
  if (!sprite.empty()) img->sprite = Resources::Instance().LoadSprite("Image/" + sprite);
  // The size comes from the image, else from the node, else from the sprite's natural size.
  // Presence alone picks the branch: a malformed "size" keeps the component's default and does not
  // fall through to the next source.
  if (j.contains("size"))
    ReadVec(j, "size", img->size, ctx, where);
  else if (nodeSize)
    img->size = *nodeSize;
  else if (img->sprite)
    img->size = {float(img->sprite->width), float(img->sprite->height)};
  ReadColorField(j, "color", img->color, ctx, where);
  ReadField(j, "fill", img->fillAmount, ctx, where);
  if (auto it = j.find("fillMethod"); it != j.end()) {
    // Takes a name in any letter case or a number from 0 to 2, whose fraction is dropped, so 1.5
    // counts as 1. Anything else warns and keeps the default.
    std::string m = it->is_string() ? Lower(it->get<std::string>()) : "";
    if (m == "horizontal" || (it->is_number() && it->get<int>() == 0))
      img->fillMethod = FillMethod::Horizontal;
    else if (m == "vertical" || (it->is_number() && it->get<int>() == 1))
      img->fillMethod = FillMethod::Vertical;
    else if (m == "radial360" || (it->is_number() && it->get<int>() == 2))
      img->fillMethod = FillMethod::Radial360;
    else
      ctx.Warn(where, "unknown fillMethod " + it->dump());
  }
  ReadField(j, "fillOrigin", img->fillOrigin, ctx, where);
  ReadField(j, "raycast", img->raycastTarget, ctx, where);
  ReadField(j, "preserveAspect", img->preserveAspect, ctx, where);
  ReadField(j, "cached", img->cached, ctx, where);
  ReadField(j, "overMask", img->overMask, ctx, where);
}

void ReadText(Text* t, const Json& j, const Vec2* nodeSize, BuildContext& ctx, const std::string& where) {
  ReadField(j, "text", t->text, ctx, where);
  // Runs on whatever the field now holds, so on the component's default too when "text" is absent.
  t->text = Texts::Show(t->text);
  ReadField(j, "size", t->fontSize, ctx, where);
  // The area is called "box" here because "size" in a text is the font size.
  if (j.contains("box"))
    ReadVec(j, "box", t->size, ctx, where);
  else if (nodeSize)
    t->size = *nodeSize;
  ReadColorField(j, "color", t->color, ctx, where);
  if (auto it = j.find("align"); it != j.end()) {
    std::string a = it->is_string() ? Lower(it->get<std::string>()) : "";
    if (a == "left")
      t->alignment = TextAlign::Left;
    else if (a == "center" || a == "centre")
      t->alignment = TextAlign::Center;
    else if (a == "right")
      t->alignment = TextAlign::Right;
    else
      ctx.Warn(where, "unknown align " + it->dump());
  }
  ReadField(j, "bold", t->bold, ctx, where);
  if (auto it = j.find("face"); it != j.end()) {
    std::string f = it->is_string() ? Lower(it->get<std::string>()) : "";
    if (f == "latin")
      t->face = FontFace::Latin;
    else if (f == "chinese")
      t->face = FontFace::Chinese;
    else
      ctx.Warn(where, "unknown face " + it->dump());
  }
  ReadField(j, "outline", t->outlineWidth, ctx, where);
  ReadColorField(j, "outlineColor", t->outlineColor, ctx, where);
  ReadField(j, "raycast", t->raycastTarget, ctx, where);
}

// Builds the node and everything below it; the caller owns the result until it is added to a
// parent. `where` grows with the depth, as in "Root/Panel/Icon", and serves only the log lines.
std::unique_ptr<Node> BuildNode(const Json& j, BuildContext& ctx, const std::string& parentPath) {
  std::string name = "Node";
  if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
  std::string where = parentPath.empty() ? name : parentPath + "/" + name;
  auto node = std::make_unique<Node>(name);
  Node& n = *node;

  Vec2 pos{0, 0};
  ReadVec(j, "pos", pos, ctx, where);
  n.localPosition = {pos.x, pos.y, 0};
  // One number scales both axes, otherwise a pair is expected: 0.5 gives (0.5, 0.5, 1) and [2, 3]
  // gives (2, 3, 1).
  if (auto it = j.find("scale"); it != j.end()) {
    float s;
    if (ReadNumber(*it, s)) {
      n.localScale = {s, s, 1};
    } else {
      Vec2 sc{1, 1};
      if (ViewLoader::ReadVec2(*it, sc, ctx.What(where, "scale"))) n.localScale = {sc.x, sc.y, 1};
    }
  }
  ReadField(j, "rot", n.localRotation, ctx, where);
  bool active = true;
  ReadField(j, "active", active, ctx, where);
  n.SetActive(active);
  ReadField(j, "layer", n.layer, ctx, where);
  Vec2 size{0, 0};
  // The size is not stored on the node; it is only the fallback for the image, text and mask
  // below. The pointer stays null when the size is absent or malformed, so each of them then takes
  // its own default.
  bool hasSize = j.contains("size") && ViewLoader::ReadVec2(j["size"], size, ctx.What(where, "size"));
  const Vec2* nodeSize = hasSize ? &size : nullptr;

  // Returns a pointer into `j`, or null both when the member is absent and when it is not an
  // object, the latter with a warning.
  auto component = [&](const char* key) -> const Json* {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_object()) {
      ctx.Warn(where, std::string("\"") + key + "\" is not an object");
      return nullptr;
    }
    return &*it;
  };
  if (const Json* c = component("canvas")) {
    auto* canvas = n.AddComponent<Canvas>();
    ReadField(*c, "order", canvas->sortingOrder, ctx, where);
    // A view that gives an order means it to take effect.
    canvas->overrideSorting = c->contains("order");
    // Read last so that an explicit value wins: an order of 5 with "override" false keeps the
    // order but leaves overrideSorting off.
    ReadField(*c, "override", canvas->overrideSorting, ctx, where);
  }
  if (const Json* c = component("canvasGroup")) {
    auto* group = n.AddComponent<CanvasGroup>();
    ReadField(*c, "alpha", group->alpha, ctx, where);
    ReadField(*c, "interactable", group->interactable, ctx, where);
    ReadField(*c, "blocksRaycasts", group->blocksRaycasts, ctx, where);
  }
  if (const Json* c = component("image")) BuildImage(n, *c, nodeSize, ctx, where);
  if (const Json* c = component("text")) ReadText(n.AddComponent<Text>(), *c, nodeSize, ctx, where);
  if (const Json* c = component("mask")) {
    auto* mask = n.AddComponent<Mask>();
    ReadField(*c, "showGraphic", mask->showMaskGraphic, ctx, where);
    if (c->contains("size"))
      ReadVec(*c, "size", mask->size, ctx, where);
    else if (nodeSize)
      mask->size = *nodeSize;
  }

  if (auto it = j.find("children"); it != j.end()) {
    if (it->is_array()) {
      for (const Json& child : *it) {
        if (!child.is_object()) {
          ctx.Warn(where, "a child is not an object; skipped");
          continue;
        }
        // The child comes back complete, its registered components included, before it is
        // attached. A builder running on the child therefore cannot reach this node through the
        // tree yet.
        n.AddChild(BuildNode(child, ctx, where));
      }
    } else {
      ctx.Warn(where, "\"children\" is not an array");
    }
  }

  // ordered_json keeps the order of the file, so registered members are built as written, and a
  // builder can find what an earlier one added to the node.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (NodeMembers().count(key) || key.empty() || key[0] == '_') continue;  // "_comment" and the like
    // Looks-only builds drop registered members in silence; unknown ones still reach the warning
    // below.
    if (ctx.looksOnly && Registry().count(key)) continue;
    auto reg = Registry().find(key);
    if (reg == Registry().end()) {
      // `second` is true only for the first insertion, so the same key on later nodes is skipped
      // quietly.
      if (ctx.warnedMembers.insert(key).second) ctx.Warn(where, "unknown member \"" + key + "\" skipped");
      continue;
    }
    // A builder that throws loses only its own member: what it had already added stays on the
    // node, and the loop goes on.
    try {
      reg->second(n, it.value());
    } catch (const std::exception& e) {
      ctx.Warn(where, "\"" + key + "\" could not be built: " + e.what());
    }
  }
  return node;
}

}  // namespace

void ViewLoader::ReadText(const Json& text, const Vec2* nodeSize, Text& out, const std::string& source) {
  BuildContext ctx{source, {}};
  // The qualifier is needed: inside this member function a plain ReadText would find the class's
  // own.
  engine::ReadText(&out, text, nodeSize, ctx, "");
}

std::unique_ptr<Node> ViewLoader::Build(const Json& view, const std::string& source) {
  return Build(view, source, false);
}

std::unique_ptr<Node> ViewLoader::BuildLooks(const Json& view, const std::string& source) {
  return Build(view, source, true);
}

// Only a root that is not an object gives null; further down, BuildNode skips such a child and
// keeps the rest.
std::unique_ptr<Node> ViewLoader::Build(const Json& view, const std::string& source, bool looksOnly) {
  if (!view.is_object()) {
    Log::Error("view " + (source.empty() ? std::string("(unnamed)") : source) + " is not a JSON object");
    return nullptr;
  }
  BuildContext ctx{source, {}, looksOnly};
  return BuildNode(view, ctx, "");
}

void ViewLoader::RegisterComponent(const std::string& member, Builder build) {
  Registry()[member] = std::move(build);
}

// Erasing a name that was never registered does nothing.
void ViewLoader::UnregisterComponent(const std::string& member) {
  auto engine = EngineWidgets().find(member);
  if (engine != EngineWidgets().end())
    Registry()[member] = engine->second;
  else
    Registry().erase(member);
}

bool ViewLoader::IsRegistered(const std::string& member) { return Registry().count(member) > 0; }

// Two or three elements pass, but a third is ignored and z is set to 0: [10, 20, 5] gives (10, 20,
// 0).
bool ViewLoader::ReadVec2(const Json& j, Vec2& out, const std::string& what) {
  if (j.is_array() && j.size() >= 2 && j.size() <= 3 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>(), 0};
    return true;
  }
  Log::Warning(what + ": expected [x, y], got " + j.dump());
  return false;
}

bool ViewLoader::ReadColor(const Json& j, Color& out, const std::string& what) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // The length is tested first, so s[0] is not read from an empty string. "#fff" fails on length
    // and "#12345G" on its last digit; FromHex sees only strings that passed.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (ok) {
      out = Color::FromHex(s.c_str());
      return true;
    }
  }
  Log::Warning(what + ": expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
  return false;
}

}  // namespace engine
