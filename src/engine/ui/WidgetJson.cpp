/*
 * Fills slider, collider and cover-window components from view JSON. Each reader reuses the node's
 * component or adds one. The slider and collider readers then pull their members through a
 * MemberReader, which logs a bad member and leaves the field as it was, so one mistake doesn't
 * stop the rest from loading. The table at the end pairs each reader with its JSON member name for
 * registration.
 */
#include "engine/ui/WidgetJson.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Collider.h"
#include "engine/ui/CoverWindow.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

// Reads members of one component; a bad member is logged and left at its default.
class MemberReader {
 public:
  // Keeps a reference to the JSON, so a reader must not outlive it; the node's path is copied.
  MemberReader(const char* kind, const Node& node, const nlohmann::ordered_json& json)
      : kind_(kind), where_(node.Path()), json_(json) {}

  bool IsObject() const {
    if (json_.is_object()) return true;
    Warn("expected an object, using defaults");
    return false;
  }
  void Warn(const std::string& what) const {
    Log::Warning(std::string(kind_) + " on \"" + where_ + "\": " + what);
  }
  // Only warns, so a misspelt member costs a log line and loading goes on. Call it after IsObject,
  // because key() throws on the elements of an array.
  void WarnUnknown(std::initializer_list<const char*> known) const {
    for (auto it = json_.begin(); it != json_.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Warn("unknown member \"" + it.key() + "\"");
    }
  }
  const nlohmann::ordered_json* Find(const char* key) const {
    auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
  }
  void Number(const char* key, float& out) const {
    if (auto* v = Find(key)) {
      if (v->is_number() && std::isfinite(v->get<double>()))
        out = v->get<float>();
      else
        Warn(std::string("\"") + key + "\" must be a number");
    }
  }
  void Bool(const char* key, bool& out) const {
    if (auto* v = Find(key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        Warn(std::string("\"") + key + "\" must be true or false");
    }
  }
  void String(const char* key, std::string& out) const {
    if (auto* v = Find(key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Warn(std::string("\"") + key + "\" must be a text");
    }
  }
  void Pair(const char* key, Vec2& out) const {
    if (auto* v = Find(key)) {
      if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number())
        out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
      else
        Warn(std::string("\"") + key + "\" must be [x, y]");
    }
  }
  // A name from `names` (or its index); false when missing or bad.
  bool Choice(const char* key, std::initializer_list<const char*> names, int& out) const {
    // Matches by position as well as by name: "rightToLeft" and 1 both give 1. Callers cast the
    // result to their enum, so the names must be listed in enum order. `out` is written only on a
    // match.
    auto* v = Find(key);
    if (!v) return false;
    int i = 0;
    for (const char* n : names) {
      if ((v->is_string() && v->get<std::string>() == n) || (v->is_number_integer() && v->get<int>() == i)) {
        out = i;
        return true;
      }
      ++i;
    }
    Warn(std::string("\"") + key + "\" has an unknown value " + v->dump());
    return false;
  }

 private:
  const char* kind_;
  std::string where_;
  const nlohmann::ordered_json& json_;
};

}  // namespace

void ReadSliderJson(Node& node, const nlohmann::ordered_json& json) {
  auto* slider = node.GetComponent<Slider>();
  // Added before the JSON is checked, so a node whose entry is not an object still gets a slider
  // with its defaults.
  if (!slider) slider = node.AddComponent<Slider>();
  MemberReader r("slider", node, json);
  if (!r.IsObject()) return;
  r.WarnUnknown({"value", "min", "max", "wholeNumbers", "interactable", "direction", "fillMode", "size",
                 "fill", "handle"});
  r.Number("min", slider->minValue);
  r.Number("max", slider->maxValue);
  r.Bool("wholeNumbers", slider->wholeNumbers);
  r.Bool("interactable", slider->interactable);
  int choice = 0;
  if (r.Choice("direction", {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"}, choice))
    slider->direction = static_cast<SliderDirection>(choice);
  if (r.Choice("fillMode", {"resize", "amount"}, choice)) slider->fillMode = static_cast<SliderFill>(choice);
  r.Pair("size", slider->size);
  r.String("fill", slider->fillPath);
  r.String("handle", slider->handlePath);
  // Starts from the current value, so a missing or bad "value" still sends that one through the
  // setter after the range has been read.
  float value = slider->value();
  r.Number("value", value);
  // The range is known now, so the value is clamped against it.
  slider->SetValueWithoutNotify(value);
}

void ReadColliderJson(Node& node, const nlohmann::ordered_json& json) {
  auto* collider = node.GetComponent<Collider>();
  if (!collider) collider = node.AddComponent<Collider>();
  MemberReader r("collider", node, json);
  if (!r.IsObject()) return;
  r.WarnUnknown({"size", "offset", "layer", "collidesWith"});
  r.Pair("size", collider->size);
  r.Pair("offset", collider->offset);
  if (auto* v = r.Find("layer")) {
    if (v->is_number_integer() && v->get<int>() >= 0 && v->get<int>() < 32)
      collider->layer = v->get<int>();
    else
      r.Warn("\"layer\" must be a whole number 0..31");
  }
  if (auto* v = r.Find("collidesWith")) {
    // Compared as 64 bits before narrowing, since 4294967296 would otherwise be cut to 0. A
    // negative number is not unsigned and falls through to the last warning.
    if (v->is_number_unsigned() && v->get<uint64_t>() <= 0xFFFFFFFFull) {
      collider->collidesWith = v->get<uint32_t>();
    } else if (v->is_array()) {
      // [0, 3] gives 1 | 8 = 9, and an empty list gives 0, which reacts to no layer. The mask is
      // gathered aside so that one bad entry leaves collidesWith untouched as a whole.
      uint32_t mask = 0;
      bool ok = true;
      for (auto& layer : *v) {
        // The range is checked before the shift, because shifting a 32-bit value by 32 or more is
        // undefined.
        if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() < 32)
          mask |= 1u << layer.get<int>();
        else
          ok = false;
      }
      if (ok)
        collider->collidesWith = mask;
      else
        r.Warn("\"collidesWith\" layers must be whole numbers 0..31");
    } else {
      r.Warn("\"collidesWith\" must be a list of layers or a bit mask");
    }
  }
}

void ReadCoverWindowJson(Node& node, const nlohmann::ordered_json& json) {
  if (!json.is_object() || !json.empty())
    Log::Warning("view node " + node.Path() + ", \"coverWindow\": takes {} and nothing in it");
  // Runs even after the warning, and reading the same node twice adds no second component.
  if (!node.GetComponent<CoverWindow>()) node.AddComponent<CoverWindow>();
}

std::vector<std::pair<std::string, WidgetJsonReader>> WidgetJsonReaders() {
  return {
      {"slider", &ReadSliderJson}, {"collider", &ReadColliderJson}, {"coverWindow", &ReadCoverWindowJson}};
}

void RegisterWidgetJson(const std::function<void(const std::string&, WidgetJsonReader)>& registerReader) {
  // Calling an empty std::function throws, so without a registry nothing is handed out.
  if (!registerReader) return;
  for (auto& [member, reader] : WidgetJsonReaders()) registerReader(member, reader);
}

}  // namespace engine
