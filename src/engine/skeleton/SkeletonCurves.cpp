/*
 * Turns JSON key lists and colour strings into typed data, checking their shape on the way.
 * ReadCurve and ReadSprites pass each key through ReadTime, then check its value and its order
 * against the key before. Keys are appended as they pass, so after a failure the output still
 * holds the earlier ones and the caller should discard it.
 */
#include "engine/skeleton/SkeletonCurves.h"

#include <cctype>

namespace engine::skeleton_json {
namespace {

using nlohmann::json;

// Success also guarantees that key[1] exists, which both callers rely on. The small slack forgives
// rounding: with duration 0.5, a key at 0.50005 passes and one at 0.51 fails.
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

const char* Expected(Value kind) {
  switch (kind) {
    case Value::Number:
      return " is not a number";
    case Value::NumberOrPair:
      return " is not a number or [x, y]";
    case Value::Pair:
      return " is not [x, y]";
  }
  return "";
}

}  // namespace

bool ReadCurve(const json& j, float duration, Value kind, std::vector<SkeletonData::Key>& out,
               std::string& error, const std::string& where) {
  if (!j.is_array()) {
    error = where + ": expected a list of keys";
    return false;
  }
  for (const json& key : j) {
    SkeletonData::Key k;
    if (!ReadTime(key, duration, k.time, error, where)) return false;
    const json& v = key[1];
    // A single number fills x and y, so a scale of 2 becomes {2, 2, 1}; curves that use one number
    // read x alone.
    if (v.is_number() && kind != Value::Pair) {
      float f = v.get<float>();
      k.value = {f, f, 1};
    } else if (kind != Value::Number && v.is_array() && v.size() == 2 && v[0].is_number() &&
               v[1].is_number()) {
      k.value = {v[0].get<float>(), v[1].get<float>(), 1};
    } else {
      error = where + ": value " + v.dump() + Expected(kind);
      return false;
    }
    // Without a third element the key keeps its default linear ease.
    if (key.size() >= 3) {
      if (!key[2].is_string() || !Easing::Parse(key[2].get<std::string>(), k.ease)) {
        error = where + ": unknown ease " + key[2].dump();
        return false;
      }
    }
    // Sample's binary search needs this order. Equal times are allowed and make a jump: with
    // values 0 and 5 both at time 1 inside a curve, it reads 5 from time 1 on.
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
    // PoseAt takes the last key that is not later than the moment, which is the latest one only in
    // this order.
    if (!out.empty() && k.time < out.back().time) {
      error = where + ": key times must not go down";
      return false;
    }
    out.push_back(std::move(k));
  }
  return true;
}

bool ReadColor(const json& j, Color& out, std::string& error, const std::string& where) {
  bool ok = j.is_string();
  std::string s = ok ? j.get<std::string>() : std::string();
  ok = ok && (s.size() == 7 || s.size() == 9) && s[0] == '#';
  // The cast matters because isxdigit is undefined for negative char values.
  for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
  if (!ok) {
    error = where + ": colour " + j.dump() + " is not \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  out = Color::FromHex(s.c_str());
  return true;
}

}  // namespace engine::skeleton_json
