/*
 * Builds UILayout, FrameAnimator and Language components from the JSON members of a view node.
 * RegisterViewComponents ties each reader to its member name in ViewLoader. Each reader adds its
 * component before checking the JSON, so malformed data leaves a component with default values and
 * a warning.
 */
#include "frame/ui/ViewComponents.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/resource/ViewLoader.h"
#include "frame/ui/FrameAnimator.h"
#include "frame/ui/Language.h"
#include "frame/ui/UILayout.h"

namespace bm {
namespace {
using Json = nlohmann::ordered_json;

void Warn(engine::Node& node, const std::string& member, const std::string& what) {
  engine::Log::Warning("view node " + node.Path() + ", \"" + member + "\": " + what);
}

// An absent key or a wrong type leaves `out` as it was, so callers pass in the default. Only the
// wrong type is warned about.
template <class T>
void Read(engine::Node& node, const Json& json, const char* member, const char* key, T& out) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) return void(out = it->template get<bool>());
  } else {
    if (it->is_number()) return void(out = it->template get<T>());
  }
  Warn(node, member, std::string("\"") + key + "\" has the wrong type");
}
}  // namespace

void ReadLayoutJson(engine::Node& node, const Json& json) {
  auto* layout = node.AddComponent<UILayout>();
  if (!json.is_object()) return Warn(node, "layout", "not an object");
  if (auto it = json.find("layoutList"); it != json.end()) {
    if (!it->is_array()) {
      Warn(node, "layout", "\"layoutList\" is not a list of paths");
    } else {
      for (const auto& p : *it) {
        engine::Node* target = p.is_string() ? node.Find(p.get<std::string>()) : nullptr;
        if (!target) Warn(node, "layout", "no node " + p.dump() + " for layoutList");
        // A missing node keeps its place in the list, so the file's entries still line up.
        layout->layoutList.push_back(target);
        // Grows in step with layoutList, because UILayout::Apply checks the node at index k
        // through lives_[k]. A missing node gets an empty pointer, which counts as expired.
        layout->lives_.push_back(target ? target->lifetime() : std::weak_ptr<void>());
      }
    }
  }
  int type = static_cast<int>(layout->m_type);
  Read(node, json, "layout", "m_type", type);
  // Checked before the cast; a number outside 0 to 3 keeps the default type.
  if (type >= 0 && type <= 3) layout->m_type = static_cast<ScreenType>(type);
  Read(node, json, "layout", "isResizeOnPad", layout->isResizeOnPad);
  if (auto it = json.find("aspectList"); it != json.end()) {
    // The four ratios are taken together or not at all, so a bad entry cannot leave a
    // half-replaced list.
    if (it->is_array() && it->size() == 4 &&
        std::all_of(it->begin(), it->end(), [](auto& v) { return v.is_number(); }))
      for (size_t i = 0; i < 4; ++i) layout->aspectList[i] = (*it)[i].get<float>();
    else
      Warn(node, "layout", "\"aspectList\" needs four ratios");
  }
}

void ReadFrameAnimatorJson(engine::Node& node, const Json& json) {
  auto* anim = node.AddComponent<FrameAnimator>();
  if (!json.is_object()) return Warn(node, "frameAnimator", "not an object");
  if (auto it = json.find("frames"); it != json.end() && it->is_array()) {
    // Entries that are not strings are dropped without a placeholder, so later frames move up.
    for (const auto& f : *it)
      if (f.is_string())
        anim->frames.push_back(engine::Resources::Instance().LoadSprite("Image/" + f.get<std::string>()));
  }
  // Read into a local and set through Framerate, which also updates the stepping direction.
  float rate = anim->framerate;
  Read(node, json, "frameAnimator", "framerate", rate);
  anim->Framerate(rate);
  Read(node, json, "frameAnimator", "ignoreTimeScale", anim->ignoreTimeScale);
  Read(node, json, "frameAnimator", "loop", anim->loop);
  bool playing = true;
  Read(node, json, "frameAnimator", "playing", playing);
  anim->enabled = playing;
  // Must follow the frames and the rate, since the start index depends on both: 8 frames at rate
  // -10 start at index 7.
  anim->Reset();
}

// Accepts either a plain string or an object with a string "key"; anything else leaves the key
// empty.
void ReadLanguageJson(engine::Node& node, const Json& json) {
  auto* lang = node.AddComponent<Language>();
  if (json.is_string())
    lang->key = json.get<std::string>();
  else if (json.is_object() && json.contains("key") && json["key"].is_string())
    lang->key = json["key"].get<std::string>();
  else
    Warn(node, "language", "needs a key");
}

// Called from ResourceManager::Awake. The names here are the JSON member names that views use for
// these components.
void RegisterViewComponents() {
  engine::ViewLoader::RegisterComponent("layout", ReadLayoutJson);
  engine::ViewLoader::RegisterComponent("frameAnimator", ReadFrameAnimatorJson);
  engine::ViewLoader::RegisterComponent("language", ReadLanguageJson);
  RegisterMetaViewComponents();
}

}  // namespace bm
