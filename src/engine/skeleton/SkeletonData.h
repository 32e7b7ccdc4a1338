#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Easing.h"

namespace engine {

// The look of one animation at one moment; fields the animation does not drive
// are left to whoever else sets them.
struct SkeletonPose {
  bool hasSprite = false;
  std::string sprite;
  bool hasScale = false;
  Vec3 scale = Vec3::One();
  bool hasAlpha = false;
  float alpha = 1;
  bool hasRotation = false;
  float rotation = 0;
};

// The look of one part at one moment; a part is always fully driven.
struct PartPose {
  const std::string* sprite = nullptr;  // the data's own text, so posing copies nothing
  Vec3 position;
  Vec3 scale = Vec3::One();
  float alpha = 1;
  float rotation = 0;
};

// A skeleton's animations, read from "FX/<name>.json" (format in docs/SKELETON.md):
// each animation has a length and key-framed curves for sprite, scale, alpha and
// rotation, and may hold parts, each with curves of its own. Immutable once read,
// shared by every SkeletonAnimation using it.
class SkeletonData {
 public:
  struct Key {
    float time = 0;
    Vec3 value;                // scale uses x and y, alpha and rotation x
    Ease ease = Ease::Linear;  // shape of the way to the next key
  };
  struct SpriteKey {
    float time = 0;
    std::string sprite;
  };
  // A word drawn with the game's font (SVG pictures hold no text).
  struct PartText {
    std::string text;
    int fontSize = 64;
    Color color;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;
    bool chineseFace = false;
  };
  // One picture (or word) of an animation, drawn in list order above the node.
  struct Part {
    std::string name;  // for error lines; "part N" when the file gives none
    bool hasSize = false;
    Vec2 size{100, 100};  // without one: the sprite's own size
    Color color;          // tint
    bool hasText = false;
    PartText text;
    std::vector<SpriteKey> sprites;
    std::vector<Key> position, scale, alpha, rotation;
    void PoseAt(float time, PartPose& pose) const;
  };
  struct Animation {
    std::string name;
    float duration = 0;
    std::vector<SpriteKey> sprites;
    std::vector<Key> scale, alpha, rotation;
    std::vector<Part> parts;
    // Adds what this animation drives at `time` (clamped into 0..duration) to `pose`.
    void PoseAt(float time, SkeletonPose& pose) const;
  };

  std::string name;
  bool hasSize = false;
  Vec2 size{100, 100};  // of the image made for a node that has none
  std::map<std::string, Animation> animations;

  const Animation* Find(const std::string& animation) const;

  // Null with `error` filled when the text or its shape is wrong.
  static std::shared_ptr<const SkeletonData> Parse(const std::string& text, const std::string& name,
                                                   std::string& error);
  static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& json, const std::string& name,
                                                      std::string& error);
  // Reads "FX/<name>.json" under the assets folder once and keeps it; on failure
  // logs an error and returns null.
  static std::shared_ptr<const SkeletonData> Load(const std::string& name);
  static void ClearCache();

  // Value of a curve at `time`: held before the first and after the last key.
  static Vec3 Sample(const std::vector<Key>& keys, float time);
};

}  // namespace engine
