/*
 * Hands out nodes by key and takes them back, moving an entry between usingList and poolList. Init
 * must run first, because it creates the lists by which Get and Recycle recognise a key. Get
 * reuses the oldest living idle node or builds one from the template, and Recycle hides the node
 * and parks it under the app's root. Entries do not own their nodes; they carry a weak lifetime by
 * which a node destroyed elsewhere is noticed.
 */
#include "frame/resource/PoolManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/resource/ViewLoader.h"

namespace bm {
namespace {
void NoPool(const std::string& name) { engine::Log::Error("[Pool Manager]:can't find key-" + name); }

bool Holds(const std::vector<PoolManager::Entry>& list, const engine::Node* go) {
  return std::any_of(list.begin(), list.end(), [go](const PoolManager::Entry& e) { return e.node == go; });
}
}  // namespace

// The order matters: life is tested before isDestroyed is called, as the pointer may outlive its
// node.
bool PoolManager::Entry::Alive() const { return node && !life.expired() && !node->isDestroyed(); }

std::string PoolManager::TemplatePath(const std::string& key) {
  if (key == "merge") return std::string(kEffectsFolder) + "mergeEffect";
  if (key == "collectStar") return std::string(kEffectsFolder) + "collectStar";
  if (key == "starSkill") return std::string(kEffectsFolder) + "starSkill";
  if (key == "cutEft") return std::string(kEffectsFolder) + "cutEffect";
  return "Prefab/" + key;
}

void PoolManager::Init() {
  try {
    for (const char* key : keyList) {
      auto tpl = engine::Resources::Instance().LoadTemplate(TemplatePath(key));
      if (!tpl) engine::Log::Error("[Pool Manager]:no template " + TemplatePath(key));
      // A template that failed to load is stored as null; its key still gets a pool, and Get
      // reports the missing template when it has to build.
      prefabList[key] = tpl;
      // Indexing alone creates an empty list for a new key and leaves an existing one untouched,
      // so running Init again loses no nodes.
      usingList[key];
      poolList[key];
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Pool Manager] ") + e.what());
  }
}

engine::Node* PoolManager::Get(const std::string& name) {
  auto pool = poolList.find(name);
  if (pool == poolList.end()) {
    NoPool(name);
    return nullptr;
  }
  auto& idle = pool->second;
  // Nodes destroyed by someone else while pooled are gone for good.
  std::erase_if(idle, [](const Entry& e) { return !e.Alive(); });
  engine::Node* go = nullptr;
  if (idle.empty()) {
    engine::App* app = engine::App::Current();
    auto tpl = prefabList[name];
    if (!tpl || !app) {
      engine::Log::Error("[Pool Manager]:no template for key-" + name);
      return nullptr;
    }
    auto tree = engine::ViewLoader::Build(*tpl, TemplatePath(name));
    if (!tree) return nullptr;
    go = app->root()->AddChild(std::move(tree));
  } else {
    go = idle.front().node;
    // Taking from the front while Recycle appends at the back gives first in, first out.
    idle.erase(idle.begin());
  }
  go->name = name;
  usingList[name].push_back({go, go->lifetime()});
  go->SetActive(true);
  return go;
}

void PoolManager::Recycle(const std::string& name, engine::Node* go) {
  auto used = usingList.find(name);
  if (used == usingList.end()) {
    NoPool(name);
    return;
  }
  if (!go || go->isDestroyed()) return;
  std::erase_if(used->second, [go](const Entry& e) { return e.node == go; });
  auto& idle = poolList[name];
  // Giving the same node back twice must not list it twice, or two later Gets would hand one node
  // to two users.
  if (!Holds(idle, go)) idle.push_back({go, go->lifetime()});
  go->SetActive(false);
  // Off its parent: a pooled node must not die with the screen it was used on.
  if (engine::App* app = engine::App::Current(); app && go->parent() != app->root())
    go->SetParent(app->root());
}

void PoolManager::Destory() {
  for (auto* lists : {&usingList, &poolList})
    for (auto& [key, list] : *lists) {
      (void)key;
      for (const Entry& e : list)
        if (e.Alive()) engine::Node::Destroy(e.node);
      // Only the contents go; the keys remain, so Get can build new nodes without another Init.
      list.clear();
    }
}

int PoolManager::UsingCount(const std::string& name) const {
  auto it = usingList.find(name);
  return it == usingList.end() ? 0 : static_cast<int>(it->second.size());
}

int PoolManager::PoolCount(const std::string& name) const {
  auto it = poolList.find(name);
  // Counts entries, not living nodes: an idle node destroyed elsewhere is included until the next
  // Get of its key removes it.
  return it == poolList.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace bm
