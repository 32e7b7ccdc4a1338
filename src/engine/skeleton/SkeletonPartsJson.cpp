/*
 * Turns the JSON list of a skeleton's parts into Part structs, checking each member by hand.
 * ReadParts labels every entry and passes it to ReadPart, which hands text to ReadText, and sprite
 * lists, curves and colours to readers shared with other code. The first bad value stops the whole
 * read: false travels up with one message in `error`, whose `where` prefix grows at each level.
 * Unknown members only log a warning.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonCurves.h"

namespace engine::skeleton_json {
namespace {

using nlohmann::json;

// Fills `out` member by member, so a false return can leave it partly written. Optional members
// that are absent keep the values `out` came with.
bool ReadText(const json& j, SkeletonData::PartText& out, std::string& error, const std::string& where,
              const std::string& file) {
  if (!j.is_object()) {
    error = where + ": expected an object {\"text\", \"size\", \"color\", \"outline\", \"outlineWidth\"}";
    return false;
  }
  auto text = j.find("text");
  // The type test has to come before get<std::string>(), which throws on a value that is not a
  // string.
  if (text == j.end() || !text->is_string() || text->get<std::string>().empty()) {
    error = where + ": needs a \"text\" to draw";
    return false;
  }
  out.text = text->get<std::string>();
  for (const auto& [member, v] : j.items()) {
    if (member == "text") continue;
    if (member == "size") {
      // A fraction is refused even when it is whole: 24 passes, 24.0 does not.
      if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 400) {
        error = where + ": size " + v.dump() + " is not a whole number 1..400";
        return false;
      }
      out.fontSize = v.get<int>();
    } else if (member == "color") {
      if (!ReadColor(v, out.color, error, where)) return false;
    } else if (member == "outline") {
      if (!ReadColor(v, out.outlineColor, error, where + " outline")) return false;
    } else if (member == "outlineWidth") {
      if (!v.is_number() || v.get<float>() < 0) {
        error = where + ": outlineWidth " + v.dump() + " is not 0 or more";
        return false;
      }
      out.outlineWidth = v.get<float>();
    } else if (member == "face") {
      // A value that is not a string equals neither word, so it is refused here too.
      if (v != "latin" && v != "chinese") {
        error = where + ": face " + v.dump() + " is not \"latin\" or \"chinese\"";
        return false;
      }
      out.chineseFace = v == "chinese";
    } else {
      Log::Warning("skeleton " + file + ": " + where + " has an unknown member \"" + member + "\"");
    }
  }
  return true;
}

// Expects a fresh `part`: sprites are appended, and members missing from the JSON keep their
// defaults. `duration` is passed on to the sprite and curve readers.
bool ReadPart(const json& p, float duration, SkeletonData::Part& part, std::string& error,
              const std::string& where, const std::string& file) {
  if (!p.is_object()) {
    error = where + ": expected an object";
    return false;
  }
  // Mere presence counts, so an empty sprite list beside a text is refused as well. A part with
  // neither is accepted.
  if (p.contains("sprite") && p.contains("text")) {
    error = where + ": is a picture or a word, not both";
    return false;
  }
  for (const auto& [member, v] : p.items()) {
    bool ok = true;
    if (member == "name") {
      continue;
    } else if (member == "sprite") {
      // A bare name shows that picture throughout.
      if (v.is_string())
        part.sprites.push_back({0, v.get<std::string>()});
      else
        ok = ReadSprites(v, duration, part.sprites, error, where + " sprite");
    } else if (member == "size") {
      // The tests run left to right: the array and length checks guard the indexing, and the
      // number checks guard get<float>(). [64, 32] passes, while [64, 0] fails on its height.
      ok = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && v[0].get<float>() > 0 &&
           v[1].get<float>() > 0;
      if (ok) {
        part.hasSize = true;
        part.size = {v[0].get<float>(), v[1].get<float>()};
      } else {
        error = where + ": size is [width, height], both above 0";
      }
    } else if (member == "color") {
      ok = ReadColor(v, part.color, error, where + " color");
    } else if (member == "text") {
      part.hasText = true;
      ok = ReadText(v, part.text, error, where + " text", file);
    } else if (member == "position") {
      ok = ReadCurve(v, duration, Value::Pair, part.position, error, where + " position");
    } else if (member == "scale") {
      ok = ReadCurve(v, duration, Value::NumberOrPair, part.scale, error, where + " scale");
    } else if (member == "alpha") {
      ok = ReadCurve(v, duration, Value::Number, part.alpha, error, where + " alpha");
    } else if (member == "rotation") {
      ok = ReadCurve(v, duration, Value::Number, part.rotation, error, where + " rotation");
    } else {
      Log::Warning("skeleton " + file + ": " + where + " has an unknown member \"" + member + "\"");
    }
    // Shared exit for the branches above; whichever cleared `ok` has also dealt with the message.
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Appends to `out` in list order. After a failure the parts read before the bad one remain there,
// so the caller must not use the list on false. An empty list succeeds and adds nothing.
bool ReadParts(const json& j, float duration, std::vector<SkeletonData::Part>& out, std::string& error,
               const std::string& where, const std::string& file) {
  if (!j.is_array()) {
    error = where + ": expected a list of parts";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    SkeletonData::Part part;
    const json& p = j[i];
    // The index stands in until a name is found, so even a bad name can be reported: the third
    // entry is "part 2".
    part.name = "part " + std::to_string(i);
    if (p.is_object() && p.contains("name")) {
      if (!p["name"].is_string()) {
        error = where + " " + part.name + ": name " + p["name"].dump() + " is not a text";
        return false;
      }
      // The stored name is this whole label, quotes included: "arm" becomes part "arm". Duplicates
      // are not checked.
      part.name = "part \"" + p["name"].get<std::string>() + "\"";
    }
    if (!ReadPart(p, duration, part, error, where + " " + part.name, file)) return false;
    out.push_back(std::move(part));
  }
  return true;
}

}  // namespace engine::skeleton_json
