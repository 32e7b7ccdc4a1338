#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

using nlohmann::json;

std::map<std::string, std::shared_ptr<const SkeletonData>>& Cache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
  return cache;
}

bool ReadTime(const json& key, float duration, float& time, std::string& error, const std::string& where) {
  if (!key.is_array() || key.size() < 2 || !key[0].is_number()) {
    error = where + ": a key is [time, value] or [time, value, \"Ease\"]";
    return false;
  }
  time = key[0].get<float>();
  if (time < 0 || time > duration + 1e-4f) {
    error = where + ": key time " + key[0].dump() + " is outside 0.." + json(duration).dump();
    return false;
  }
  return true;
}

// keys: [[time, value, "Ease"?], ...]; `pair` lets a value be [x, y] (scale).
bool ReadCurve(const json& j, float duration, bool pair, std::vector<SkeletonData::Key>& out,
               std::string& error, const std::string& where) {
  if (!j.is_array()) {
    error = where + ": expected a list of keys";
    return false;
  }
  for (const json& key : j) {
    SkeletonData::Key k;
    if (!ReadTime(key, duration, k.time, error, where)) return false;
    const json& v = key[1];
    if (v.is_number()) {
      float f = v.get<float>();
      k.value = {f, f, 1};
    } else if (pair && v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
      k.value = {v[0].get<float>(), v[1].get<float>(), 1};
    } else {
      error = where + ": value " + v.dump() + " is not a number" + (pair ? " or [x, y]" : "");
      return false;
    }
    if (key.size() >= 3) {
      if (!key[2].is_string() || !Easing::Parse(key[2].get<std::string>(), k.ease)) {
        error = where + ": unknown ease " + key[2].dump();
        return false;
      }
    }
    if (!out.empty() && k.time < out.back().time) {
      error = where + ": key times must not go down";
      return false;
    }
    out.push_back(k);
  }
  return true;
}

bool ReadSprites(const json& j, float duration, std::vector<SkeletonData::SpriteKey>& out, std::string& error,
                 const std::string& where) {
  if (!j.is_array()) {
    error = where + ": expected a list of [time, \"sprite\"]";
    return false;
  }
  for (const json& key : j) {
    SkeletonData::SpriteKey k;
    if (!ReadTime(key, duration, k.time, error, where)) return false;
    if (!key[1].is_string()) {
      error = where + ": sprite " + key[1].dump() + " is not a name";
      return false;
    }
    k.sprite = key[1].get<std::string>();
    if (!out.empty() && k.time < out.back().time) {
      error = where + ": key times must not go down";
      return false;
    }
    out.push_back(std::move(k));
  }
  return true;
}

}  // namespace

Vec3 SkeletonData::Sample(const std::vector<Key>& keys, float time) {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1;
  return Vec3::Lerp(a.value, b.value, Easing::Evaluate(a.ease, t));
}

void SkeletonData::Animation::PoseAt(float time, SkeletonPose& pose) const {
  time = std::clamp(time, 0.0f, duration);
  if (!sprites.empty()) {
    pose.hasSprite = true;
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
    pose.alpha = std::clamp(Sample(alpha, time).x, 0.0f, 1.0f);
  }
  if (!rotation.empty()) {
    pose.hasRotation = true;
    pose.rotation = Sample(rotation, time).x;
  }
}

const SkeletonData::Animation* SkeletonData::Find(const std::string& animation) const {
  auto it = animations.find(animation);
  return it == animations.end() ? nullptr : &it->second;
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(const std::string& text, const std::string& name,
                                                        std::string& error) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  return FromJson(j, name, error);
}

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
    auto dur = a.find("duration");
    if (dur == a.end() || !dur->is_number() || dur->get<float>() < 0) {
      error = where + ": needs a \"duration\" of 0 or more seconds";
      return nullptr;
    }
    anim.duration = dur->get<float>();
    for (const auto& [member, value] : a.items()) {
      bool ok = true;
      if (member == "duration")
        continue;
      else if (member == "sprite")
        ok = ReadSprites(value, anim.duration, anim.sprites, error, where + " sprite");
      else if (member == "scale")
        ok = ReadCurve(value, anim.duration, true, anim.scale, error, where + " scale");
      else if (member == "alpha")
        ok = ReadCurve(value, anim.duration, false, anim.alpha, error, where + " alpha");
      else if (member == "rotation")
        ok = ReadCurve(value, anim.duration, false, anim.rotation, error, where + " rotation");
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
  cache[name] = data;
  return data;
}

void SkeletonData::ClearCache() { Cache().clear(); }

}  // namespace engine
