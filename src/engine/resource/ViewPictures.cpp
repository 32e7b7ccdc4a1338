/*
 * Collects the pictures, texts and names a view uses by walking its JSON depth first, with no
 * nodes made. Walk carries the product of the scales down the tree, WalkTexts carries whether each
 * scale so far was 1, and EachNode serves the two name lists. PicturesOf loads its sprites through
 * Resources, while the name lists read nothing but the JSON.
 */
#include "engine/resource/ViewPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/resource/Resources.h"
#include "engine/resource/ViewLoader.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Leaves `out` alone on failure; callers count on this and preset it with their fallback.
bool Pair(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), 0};
  return true;
}

// A node's "scale": one number or [x, y]; 1 when absent or malformed.
Vec2 ScaleOf(const Json& j) {
  Vec2 s{1, 1};
  if (auto it = j.find("scale"); it != j.end()) {
    if (it->is_number())
      s = {it->get<float>(), it->get<float>()};
    else
      Pair(*it, s);
  }
  return s;
}

// `scale` is passed by value, so siblings do not affect each other. The sign is dropped because a
// mirrored picture covers the same size: under a parent scaled by 2, a node scaled by -0.5 draws a
// 100 wide image 100 wide.
void Walk(const Json& j, Vec2 scale, std::vector<ViewPicture>& out) {
  if (!j.is_object()) return;
  const Vec2 s = ScaleOf(j);
  scale = {scale.x * std::fabs(s.x), scale.y * std::fabs(s.y)};
  Vec2 nodeSize;
  const bool hasSize = j.contains("size") && Pair(j["size"], nodeSize);
  if (auto img = j.find("image"); img != j.end() && img->is_object()) {
    auto name = img->find("sprite");
    if (name != img->end() && name->is_string() && !name->get<std::string>().empty()) {
      if (auto sprite = Resources::Instance().LoadSprite("Image/" + name->get<std::string>())) {
        Vec2 size{float(sprite->width), float(sprite->height)};
        // A valid image size wins, then the node's size, and the natural size set above stands
        // when there is neither.
        if (!(img->contains("size") && Pair((*img)["size"], size)) && hasSize) size = nodeSize;
        bool aspect = false;
        if (auto pa = img->find("preserveAspect"); pa != img->end() && pa->is_boolean())
          aspect = pa->get<bool>();
        // Nothing is merged: a sprite shown by two nodes gives two entries, each with its own
        // size.
        out.push_back({sprite, {std::fabs(size.x) * scale.x, std::fabs(size.y) * scale.y}, aspect});
      }
    }
  }
  if (auto children = j.find("children"); children != j.end() && children->is_array())
    for (const Json& child : *children) Walk(child, scale, out);
}

void WalkTexts(const Json& j, bool unscaled, std::vector<Text>& out) {
  if (!j.is_object()) return;
  const Vec2 s = ScaleOf(j);
  unscaled = unscaled && std::fabs(s.x) == 1 && std::fabs(s.y) == 1;
  if (auto t = j.find("text"); unscaled && t != j.end() && t->is_object()) {
    Vec2 nodeSize;
    const bool hasSize = j.contains("size") && Pair(j["size"], nodeSize);
    Text text;
    ViewLoader::ReadText(*t, hasSize ? &nodeSize : nullptr, text);
    if (!text.text.empty()) out.push_back(text);
  }
  if (auto children = j.find("children"); children != j.end() && children->is_array())
    for (const Json& child : *children) WalkTexts(child, unscaled, out);
}

// Calls `visit` on every node of the tree, depth first.
template <class Visit>
void EachNode(const Json& j, const Visit& visit) {
  if (!j.is_object()) return;
  visit(j);
  if (auto children = j.find("children"); children != j.end() && children->is_array())
    for (const Json& child : *children) EachNode(child, visit);
}

// Keeps the order of first appearance. Values that are not strings, and empty names, are dropped.
void AddOnce(std::vector<std::string>& out, const Json& name) {
  if (name.is_string() && !name.get<std::string>().empty() &&
      std::find(out.begin(), out.end(), name.get<std::string>()) == out.end())
    out.push_back(name.get<std::string>());
}

}  // namespace

std::vector<std::string> SkeletonsOf(const Json& view) {
  std::vector<std::string> out;
  EachNode(view, [&](const Json& node) {
    // The member is either the name itself or an object holding "name". An object without one is
    // passed on whole, and AddOnce drops it as no string.
    if (auto sk = node.find("skeleton"); sk != node.end())
      AddOnce(out, sk->is_object() && sk->contains("name") ? (*sk)["name"] : *sk);
  });
  return out;
}

std::vector<std::string> SpriteNamesOf(const Json& view) {
  std::vector<std::string> out;
  EachNode(view, [&](const Json& node) {
    if (auto img = node.find("image"); img != node.end() && img->is_object() && img->contains("sprite"))
      AddOnce(out, (*img)["sprite"]);
  });
  return out;
}

std::vector<Text> TextsOf(const Json& view) {
  std::vector<Text> out;
  WalkTexts(view, true, out);
  return out;
}

std::vector<ViewPicture> PicturesOf(const Json& view) {
  std::vector<ViewPicture> out;
  Walk(view, {1, 1}, out);
  return out;
}

}  // namespace engine
