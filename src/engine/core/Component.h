#pragma once
#include <memory>

#include "engine/core/Lifetime.h"

namespace engine {

class Node;

// Behaviour attached to a node. The App calls Awake when the component is
// added, Start before its first Update, then Update and LateUpdate every
// frame while the component is enabled and its node is active in the tree.
class Component {
 public:
  Component() = default;
  // A copy is a fresh component: not attached, not started, not destroyed.
  Component(const Component& other) : enabled(other.enabled) {}
  Component& operator=(const Component& other) {
    enabled = other.enabled;
    return *this;
  }
  // Leaves the app's start list: a component freed before its first frame is never started.
  virtual ~Component();

  Node* node() const { return node_; }
  bool enabled = true;
  bool IsActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void LateUpdate(float /*dt*/) {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  // The node is about to be freed (or the component removed).
  virtual void OnDestroy() {}
  // A copy for Node::Clone; components that cannot be copied return null and
  // are left off the clone.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  bool started() const { return started_; }
  // Removed, or its node destroyed; it is freed at the end of the frame.
  bool isDestroyed() const { return destroyed_; }
  // Expires when this component is freed.
  std::weak_ptr<void> lifetime() const { return lifetime_.Watch(); }

 private:
  friend class Node;
  friend class App;
  Node* node_ = nullptr;
  bool started_ = false;
  bool destroyed_ = false;
  Lifetime lifetime_;
};

}  // namespace engine
