/*
 * Keeps the scene tree, in which a parent owns its children and components while links upwards own
 * nothing. Removal takes two steps: Destroy and RemoveComponent mark things dead and call
 * OnDestroy at once, and FlushDestroyed frees them later, so pointers stay usable in between.
 * Structural changes raise treeChanges_, which tells holders of kept component lists to rebuild
 * them. World transforms are not stored but worked out by walking to the root on each request.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/App.h"

namespace engine {
namespace {
// Each constructed node takes the next number, clones included, so a copy does not share its
// original's id.
int nextInstanceId = 1;
}

bool Component::IsActiveAndEnabled() const {
  return enabled && !destroyed_ && node_ && node_->activeInHierarchy();
}

Node::Node(std::string n) : name(std::move(n)), instanceId_(nextInstanceId++) {}

Node::~Node() {
  // Children go first so that their components still see a live parent.
  children_.clear();
  components_.clear();
}

// One inactive or destroyed ancestor is enough to switch off a whole branch, without touching the
// flags of the nodes below it.
bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_ || n->destroyed_) return false;
  return true;
}

Node* Node::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

Node* Node::CreateChild(const std::string& childName) { return AddChild(std::make_unique<Node>(childName)); }

Node* Node::AddChild(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  ++treeChanges_;
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

void Node::SetParent(Node* newParent, bool keepWorldPosition) {
  ++hiddenOrMoved_;
  ++treeChanges_;
  if (!newParent) return;
  if (newParent == parent_) {
    SetAsLastSibling();
    return;
  }
  // Moving a node under itself or its own descendant would cut the branch off from the root and
  // leave it owning itself.
  if (newParent == this || newParent->IsChildOf(this)) return;
  // World values must be read before the move, because they depend on the old chain of parents.
  Vec3 worldPos = position();
  Vec3 worldScale = lossyScale();
  std::unique_ptr<Node> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    if (it == sib.end()) return;
    // Ownership is taken out before the erase; erasing first would free this node in the middle of
    // its own method.
    self = std::move(*it);
    sib.erase(it);
  } else {
    return;  // a root node is owned by the App, not by a parent
  }
  newParent->AddChild(std::move(self));
  if (keepWorldPosition) {
    SetPosition(worldPos);
    Vec3 ps = newParent->lossyScale();
    // World scale 3 under a parent of scale 2 gives local scale 1.5; an axis the parent scales to
    // 0 falls back to 1. The local rotation stays as it is, so the world angle follows the new
    // parent.
    localScale = {ps.x != 0 ? worldScale.x / ps.x : 1, ps.y != 0 ? worldScale.y / ps.y : 1, localScale.z};
  }
}

int Node::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (cur == index) return;
  ++treeChanges_;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  // The index counts positions after the removal: moving A to 1 in A, B, C leaves B, C and then
  // gives B, A, C.
  sib.insert(sib.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount() - 1);
}

// Matches one name per level and takes the first living child that fits, without going back to try
// a later sibling of the same name. Inactive nodes are found too, and an empty path gives this
// node.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& ch : cur->children_)
      if (!ch->destroyed_ && ch->name == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

std::string Node::Path() const {
  if (!parent_) return name;
  std::string p = parent_->Path();
  return p.empty() ? name : p + "/" + name;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Affine Node::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
  return m;
}

Vec3 Node::position() const {
  Affine m = WorldMatrix();
  // Only x and y go through the parents; z is the local value, and SetPosition likewise stores it
  // unchanged.
  return {m.tx, m.ty, localPosition.z};
}

void Node::SetPosition(const Vec3& world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 local = parent_->WorldMatrix().Inverse().Apply(world);
  localPosition = {local.x, local.y, world.z};
}

// Multiplies the scales along the chain and ignores rotation, so it is only approximate when a
// turned node sits under an unevenly scaled parent.
Vec3 Node::lossyScale() const {
  Vec3 s = localScale;
  for (const Node* n = parent_; n; n = n->parent_) {
    s.x *= n->localScale.x;
    s.y *= n->localScale.y;
  }
  return s;
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const { return WorldMatrix().Inverse().Apply(world); }
Vec3 Node::TransformPoint(const Vec3& local) const { return WorldMatrix().Apply(local); }

Component::~Component() {
  // Without this the app would keep a dangling pointer to a component freed before its Start.
  if (!started_)
    if (App* app = App::Current()) app->ForgetStart(this);
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  ++treeChanges_;
  components_.push_back(std::move(component));
  // Awake runs once the component is owned and linked, so it can already use node(). Without a
  // current App no Start is scheduled.
  raw->Awake();
  if (App* app = App::Current()) app->ScheduleStart(raw);
  return raw;
}

void Node::RemoveComponent(Component* component) {
  for (auto& c : components_)
    if (c.get() == component && !c->destroyed_) {
      ++treeChanges_;
      // Marked before the callback, so a repeated removal from inside OnDestroy does nothing. The
      // object stays in the list until the flush, which lets a component remove itself during its
      // own Update.
      c->destroyed_ = true;
      c->OnDestroy();
      MarkDestroyedUp();
    }
}

// Leaves a trail from here to the root that FlushDestroyed follows, skipping branches with nothing
// to free.
void Node::MarkDestroyedUp() {
  for (Node* n = this; n; n = n->parent_) n->hasDestroyedBelow_ = true;
}

// Notifies the components of the children before those of this node, and skips any that were
// already told.
void Node::CallOnDestroy() {
  for (auto& ch : children_) ch->CallOnDestroy();
  for (auto& c : components_)
    if (!c->destroyed_) {
      c->destroyed_ = true;
      c->OnDestroy();
    }
}

void Node::Destroy(Node* node) {
  if (!node || node->destroyed_) return;
  ++treeChanges_;
  node->destroyed_ = true;
  node->CallOnDestroy();
  node->MarkDestroyedUp();
}

void Node::FlushDestroyed() {
  if (!hasDestroyedBelow_) return;
  ++treeChanges_;  // what is freed here must leave every kept list
  // Cleared before anything is freed, so a mark set by a destructor during this pass survives for
  // the next flush.
  hasDestroyedBelow_ = false;
  std::erase_if(components_, [](auto& c) { return c->destroyed_; });
  // Take the dead children out first so their destructors cannot touch our vector.
  std::vector<std::unique_ptr<Node>> dead;
  for (auto it = children_.begin(); it != children_.end();) {
    if ((*it)->destroyed_) {
      dead.push_back(std::move(*it));
      it = children_.erase(it);
    } else {
      (*it)->FlushDestroyed();
      ++it;
    }
  }
  dead.clear();
}

// Copies the living parts of the branch. Children are added before components, so a cloned
// component's Awake can see the copied children, but the copy itself has no parent yet.
std::unique_ptr<Node> Node::Clone() const {
  auto copy = std::make_unique<Node>(name);
  copy->layer = layer;
  copy->localPosition = localPosition;
  copy->localScale = localScale;
  copy->localRotation = localRotation;
  copy->active_ = active_;
  for (auto& ch : children_)
    if (!ch->destroyed_) copy->AddChild(ch->Clone());
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto cc = c->Clone()) {
        cc->enabled = c->enabled;
        copy->AttachComponent(std::move(cc));
      }
  return copy;
}

Node* Node::Instantiate(const Node& original, Node* parent) {
  auto copy = original.Clone();
  if (!parent) return nullptr;
  return parent->AddChild(std::move(copy));
}

void Node::Walk(const std::function<void(Node&)>& visit) {
  visit(*this);
  // Walks by index because visit may add children and reallocate the vector; children appended
  // during the walk are visited as well.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(visit);
}

Node* Node::FindByInstanceId(int id) {
  if (instanceId_ == id) return this;
  for (auto& ch : children_)
    if (Node* n = ch->FindByInstanceId(id)) return n;
  return nullptr;
}

}  // namespace engine
