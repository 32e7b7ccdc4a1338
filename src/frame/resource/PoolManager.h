#pragma once
#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/Singleton.h"

namespace engine {
class Node;
}

namespace bm {

// Recycles the short-lived objects of the game screen in ten named pools: a
// node given back is handed out again by the next Get of its key, first given
// back first handed out.
class PoolManager : public Singleton<PoolManager> {
 public:
  static constexpr std::array<const char*, 10> keyList = {
      "block", "score", "merge", "gold", "star", "link", "collectStar", "starSkill", "cutEft", "highestEft"};
  // Where the templates of the skeletal effects lie.
  static constexpr const char* kEffectsFolder = "Prefab/FX/";

  // A pooled node, with a way to tell that someone else destroyed it meanwhile.
  struct Entry {
    engine::Node* node = nullptr;
    std::weak_ptr<void> life;
    bool Alive() const;
  };

  std::map<std::string, std::shared_ptr<const nlohmann::ordered_json>> prefabList;
  std::map<std::string, std::vector<Entry>> usingList;  // handed out, not yet back
  std::map<std::string, std::vector<Entry>> poolList;   // idle, inactive

  // The template path of a key ("Prefab/block", "Prefab/FX/mergeEffect").
  static std::string TemplatePath(const std::string& key);

  // Loads the ten templates and makes the empty pools.
  void Init();
  // An idle node of the key (or a new one), active, named after the key; the
  // caller parents and places it. Null (logged) for a key without a pool.
  engine::Node* Get(const std::string& name);
  // Takes a node back: inactive, off its parent, ready for the next Get.
  void Recycle(const std::string& name, engine::Node* go);
  // Destroys every pooled and handed-out node; keys and templates stay.
  void Destory();

  int UsingCount(const std::string& name) const;
  int PoolCount(const std::string& name) const;
};

}  // namespace bm
