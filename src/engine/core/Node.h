#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"

namespace engine {

// A node of the scene graph. A node owns its children and its components.
// Destroy is deferred to the end of the frame, so walks never meet freed nodes.
class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::string name;
  int layer = 0;
  Vec3 localPosition;
  Vec3 localScale = Vec3::One();
  float localRotation = 0;  // degrees about z, counter-clockwise

  int instanceId() const { return instanceId_; }

  // Active flag of this node alone, and of the node with all its ancestors.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active) {
    if (active_ && !active) ++hiddenOrMoved_;
    if (active_ != active) ++treeChanges_;
    active_ = active;
  }
  // Counts hides and re-parentings, so a walker can tell whether what it
  // found active may have gone inactive since.
  static uint64_t hiddenOrMovedCount() { return hiddenOrMoved_; }
  // Counts every change to which nodes and components a walk of a tree would
  // meet, and in which order (shows, hides, moves, additions, removals), so
  // a list made by a walk can be kept until the count moves.
  static uint64_t treeChangeCount() { return treeChanges_; }

  // Tree.
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int index) const;
  // Creates an empty child at the end of the sibling list.
  Node* CreateChild(const std::string& childName);
  // Takes ownership and appends at the end of the sibling list.
  Node* AddChild(std::unique_ptr<Node> child);
  // Moves this node under another parent (appended last). With
  // keepWorldPosition the world position and scale stay where they are.
  void SetParent(Node* newParent, bool keepWorldPosition = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a relative path "a/b/c" (first match per step,
  // inactive nodes included); null when there is none. "" is this node.
  Node* Find(std::string_view path) const;
  // Path from the root, e.g. "Canvas/GamePanel/board".
  std::string Path() const;
  bool IsChildOf(const Node* ancestor) const;

  // Transforms.
  Affine LocalMatrix() const { return Affine::FromTRS(localPosition, localRotation, localScale); }
  Affine WorldMatrix() const;
  Vec3 position() const;  // world position
  void SetPosition(const Vec3& world);
  Vec3 lossyScale() const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformPoint(const Vec3& local) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->active_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->active_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  Component* AttachComponent(std::unique_ptr<Component> component);
  // Removes a component at the end of the frame.
  void RemoveComponent(Component* component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Marks this node (and its subtree) for removal at the end of the frame;
  // it is inactive from now on.
  static void Destroy(Node* node);
  bool isDestroyed() const { return destroyed_; }
  // Expires when this node is freed; holders of a Node* check it before use.
  std::weak_ptr<void> lifetime() const { return lifetime_.Watch(); }

  // Deep copy of the subtree with every component that can be copied.
  std::unique_ptr<Node> Clone() const;
  // Clone placed under `parent` (appended last).
  static Node* Instantiate(const Node& original, Node* parent);

  // Visits this node and its subtree, depth first in sibling order.
  void Walk(const std::function<void(Node&)>& visit);

  // Finds a node by instance id in this subtree.
  Node* FindByInstanceId(int id);

  // Frees children and components marked for removal (the App calls this).
  void FlushDestroyed();

 private:
  static inline uint64_t hiddenOrMoved_ = 0;
  static inline uint64_t treeChanges_ = 0;
  friend class App;
  int instanceId_;
  Lifetime lifetime_;
  bool active_ = true;
  bool destroyed_ = false;
  bool hasDestroyedBelow_ = false;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  void MarkDestroyedUp();
  void CallOnDestroy();
};

}  // namespace engine
