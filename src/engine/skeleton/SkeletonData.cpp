/*
 * Loads skeleton animations from JSON and evaluates them at a given moment. Load answers from a
 * cache or sends the file's text through Parse and FromJson, which leaves the curves to the
 * skeleton_json readers; faults come back as text that Load logs. At play time the PoseAt methods
 * sample those curves, relying on the key order the readers enforced.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/skeleton/SkeletonCurves.h"

namespace engine {
namespace {

using nlohmann::json;
using skeleton_json::Value;

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::map<std::string, std::shared_ptr<const SkeletonData>>& Cache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
  return cache;
}

}  // namespace

// An empty curve gives a default Vec3, so callers test for emptiness when they need another
// fallback, such as a scale of one.
Vec3 SkeletonData::Sample(const std::vector<Key>& keys, float time) {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than time. The two returns above ensure that it and the key before
  // it exist.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  // The earlier key's ease shapes the stretch. With linear keys of 0 at time 1 and 10 at time 3,
  // time 2.5 gives t = 0.75 and the value 7.5.
  float t = span > 0 ? (time - a.time) / span : 1;
  return Vec3::Lerp(a.value, b.value, Easing::Evaluate(a.ease, t));
}

// Fields without a curve stay untouched, so a pose passed through several animations keeps, for
// each field, the last one that drives it.
void SkeletonData::Animation::PoseAt(float time, SkeletonPose& pose) const {
  time = std::clamp(time, 0.0f, duration);
  if (!sprites.empty()) {
    pose.hasSprite = true;
    // The first sprite also shows before its own key: with keys at 0.2 and 0.5, time 0.1 shows the
    // first and 0.6 the second.
    pose.sprite = sprites.front().sprite;
    for (const SpriteKey& k : sprites)
      if (k.time <= time) pose.sprite = k.sprite;
  }
  if (!scale.empty()) {
    Vec3 s = Sample(scale, time);
    pose.hasScale = true;
    pose.scale = {s.x, s.y, 1};
  }
  if (!alpha.empty()) {
    pose.hasAlpha = true;
    // The reader does not limit alpha values, so the range is enforced here.
    pose.alpha = std::clamp(Sample(alpha, time).x, 0.0f, 1.0f);
  }
  if (!rotation.empty()) {
    pose.hasRotation = true;
    pose.rotation = Sample(rotation, time).x;
  }
}

// Overwrites the whole pose, so one PartPose can be reused between calls. The sprite pointer
// refers into this part's keys and is valid only while they live; it is null when there are none.
void SkeletonData::Part::PoseAt(float time, PartPose& pose) const {
  pose.sprite = nullptr;
  for (const SpriteKey& k : sprites)
    if (k.time <= time || !pose.sprite) pose.sprite = &k.sprite;
  Vec3 p = position.empty() ? Vec3() : Sample(position, time);
  pose.position = {p.x, p.y, 0};
  Vec3 s = scale.empty() ? Vec3::One() : Sample(scale, time);
  pose.scale = {s.x, s.y, 1};
  pose.alpha = alpha.empty() ? 1 : std::clamp(Sample(alpha, time).x, 0.0f, 1.0f);
  pose.rotation = rotation.empty() ? 0 : Sample(rotation, time).x;
}

// The pointer leads into the map, so the caller must keep the data alive while using it.
const SkeletonData::Animation* SkeletonData::Find(const std::string& animation) const {
  auto it = animations.find(animation);
  return it == animations.end() ? nullptr : &it->second;
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(const std::string& text, const std::string& name,
                                                        std::string& error) {
  // The false argument turns exceptions off; bad text yields a discarded value instead.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  return FromJson(j, name, error);
}

// Stops at the first fault and returns null, so a caller gets a complete skeleton or none.
std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const json& j, const std::string& name,
                                                           std::string& error) {
  if (!j.is_object()) {
    error = "expected an object";
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  data->name = name;
  if (auto it = j.find("size"); it != j.end()) {
    const json& s = *it;
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number()) {
      error = "size is [width, height]";
      return nullptr;
    }
    data->hasSize = true;
    data->size = {s[0].get<float>(), s[1].get<float>()};
  }
  auto anims = j.find("animations");
  if (anims == j.end() || !anims->is_object() || anims->empty()) {
    error = "needs an object \"animations\" with at least one animation";
    return nullptr;
  }
  for (const auto& [animName, a] : anims->items()) {
    const std::string where = "animation \"" + animName + "\"";
    if (!a.is_object()) {
      error = where + ": expected an object";
      return nullptr;
    }
    Animation anim;
    anim.name = animName;
    // Read ahead of the other members, whatever their order in the file, because the readers check
    // key times against it.
    auto dur = a.find("duration");
    if (dur == a.end() || !dur->is_number() || dur->get<float>() < 0) {
      error = where + ": needs a \"duration\" of 0 or more seconds";
      return nullptr;
    }
    anim.duration = dur->get<float>();
    for (const auto& [member, value] : a.items()) {
      // Stays true for an unknown member, which is only warned about and does not fail the load.
      bool ok = true;
      if (member == "duration")
        continue;
      else if (member == "sprite")
        ok = skeleton_json::ReadSprites(value, anim.duration, anim.sprites, error, where + " sprite");
      else if (member == "scale")
        ok = skeleton_json::ReadCurve(value, anim.duration, Value::NumberOrPair, anim.scale, error,
                                      where + " scale");
      else if (member == "alpha")
        ok = skeleton_json::ReadCurve(value, anim.duration, Value::Number, anim.alpha, error,
                                      where + " alpha");
      else if (member == "rotation")
        ok = skeleton_json::ReadCurve(value, anim.duration, Value::Number, anim.rotation, error,
                                      where + " rotation");
      else if (member == "parts")
        ok = skeleton_json::ReadParts(value, anim.duration, anim.parts, error, where + " parts", name);
      else
        Log::Warning("skeleton " + name + ": " + where + " has an unknown member \"" + member + "\"");
      if (!ok) return nullptr;
    }
    data->animations.emplace(animName, std::move(anim));
  }
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const std::string file = "FX/" + name + ".json";
  const std::string path = Paths::AssetsDir() + "/" + file;
  std::string text;
  if (!Paths::ReadFile(path, text)) {
    Log::Error("skeleton " + file + ": cannot read " + path);
    return nullptr;
  }
  std::string error;
  auto data = Parse(text, name, error);
  if (!data) {
    Log::Error("skeleton " + file + ": " + error);
    return nullptr;
  }
  // Only successes are kept, so a name that failed is read again on the next call.
  cache[name] = data;
  return data;
}

// Drops only the cache's own references: current holders keep their data, while the next Load
// builds a new object from the file.
void SkeletonData::ClearCache() { Cache().clear(); }

}  // namespace engine
