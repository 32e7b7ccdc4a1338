#include "engine/ui/Collider.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Node.h"

namespace engine {
namespace {

using Pair = std::pair<int, int>;  // serials, lower first

struct World {
  int nextSerial = 1;
  std::map<int, Collider*> all;  // by serial, so walks follow creation order
  std::set<Pair> touching;
};

// Never freed: areas owned by a scene that outlives the statics still unregister safely.
World& Colliders() {
  static World* w = new World;
  return *w;
}

Pair MakePair(int a, int b) { return a < b ? Pair{a, b} : Pair{b, a}; }

uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

bool LayersMeet(int layerA, uint32_t withA, int layerB, uint32_t withB) {
  return (withA & LayerBit(layerB)) && (withB & LayerBit(layerA));
}

bool LayersMeet(const Collider& a, const Collider& b) {
  return LayersMeet(a.layer, a.collidesWith, b.layer, b.collidesWith);
}

// Which of the live areas some other live area could meet (parallel to
// `live`). An area alone on its layers (the blocks of a resting board while
// no sweep is out) needs no corners at all. Live areas come in a few kinds of
// (layer, collidesWith).
const std::vector<char>& ThoseThatCanMeet(const std::vector<Collider*>& live) {
  struct Kind {
    int layer;
    uint32_t with;
    int count;
  };
  static std::vector<Kind> kinds;  // reused: this runs every frame
  static std::vector<size_t> kindOf;
  static std::vector<char> meets, result;
  kinds.clear();
  kindOf.clear();
  for (const Collider* c : live) {
    size_t k = 0;
    while (k < kinds.size() && (kinds[k].layer != c->layer || kinds[k].with != c->collidesWith)) ++k;
    if (k == kinds.size()) kinds.push_back({c->layer, c->collidesWith, 0});
    ++kinds[k].count;
    kindOf.push_back(k);
  }
  meets.assign(kinds.size(), 0);
  for (size_t i = 0; i < kinds.size(); ++i)
    for (size_t j = i; j < kinds.size(); ++j)
      if ((i != j || kinds[i].count > 1) &&
          LayersMeet(kinds[i].layer, kinds[i].with, kinds[j].layer, kinds[j].with))
        meets[i] = meets[j] = 1;
  result.clear();
  for (size_t k : kindOf) result.push_back(meets[k]);
  return result;
}

// Separating axis test for two convex quads; touching edges do not count.
bool QuadsOverlap(const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& q) {
  for (const auto* quad : {&p, &q}) {
    for (int i = 0; i < 2; ++i) {
      Vec3 e = (*quad)[i + 1] - (*quad)[i];
      float nx = -e.y, ny = e.x;
      if (nx == 0 && ny == 0) return false;  // a box of no size meets nothing
      float minP = INFINITY, maxP = -INFINITY, minQ = INFINITY, maxQ = -INFINITY;
      for (const Vec3& v : p) {
        float d = v.x * nx + v.y * ny;
        minP = std::min(minP, d);
        maxP = std::max(maxP, d);
      }
      for (const Vec3& v : q) {
        float d = v.x * nx + v.y * ny;
        minQ = std::min(minQ, d);
        maxQ = std::max(maxQ, d);
      }
      if (maxP <= minQ || maxQ <= minP) return false;
    }
  }
  return true;
}

template <class F>
void Notify(Collider* self, F&& call) {
  Node* n = self->node();
  if (!n || n->isDestroyed() || !n->activeInHierarchy()) return;
  std::vector<ITriggerHandler*> handlers;
  for (auto& c : n->components())
    if (!c->isDestroyed() && c->enabled)
      if (auto* h = dynamic_cast<ITriggerHandler*>(c.get())) handlers.push_back(h);
  for (ITriggerHandler* h : handlers) call(*h);
}

Collider* BySerial(int serial) {
  auto& all = Colliders().all;
  auto it = all.find(serial);
  return it == all.end() ? nullptr : it->second;
}

}  // namespace

Collider::Collider() { Register(); }

Collider::Collider(const Collider& other)
    : Component(other),
      size(other.size),
      offset(other.offset),
      layer(other.layer),
      collidesWith(other.collidesWith) {
  Register();
}

void Collider::Register() {
  serial_ = Colliders().nextSerial++;
  Colliders().all[serial_] = this;
}

Collider::~Collider() {
  World& w = Colliders();
  w.all.erase(serial_);
  std::erase_if(w.touching, [this](const Pair& p) { return p.first == serial_ || p.second == serial_; });
}

bool Collider::IsLive() const { return enabled && !isDestroyed() && node() && node()->activeInHierarchy(); }

std::array<Vec3, 4> Collider::WorldCorners() const {
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  std::array<Vec3, 4> c{Vec3{offset.x - hx, offset.y - hy}, Vec3{offset.x + hx, offset.y - hy},
                        Vec3{offset.x + hx, offset.y + hy}, Vec3{offset.x - hx, offset.y + hy}};
  if (node()) {
    Affine m = node()->WorldMatrix();
    for (auto& v : c) v = m.Apply(v);
  }
  return c;
}

bool Collider::Overlaps(const Collider& other) const {
  return QuadsOverlap(WorldCorners(), other.WorldCorners());
}

bool Collider::IsTouching(const Collider* other) const {
  return other && Colliders().touching.count(MakePair(serial_, other->serial_)) > 0;
}

void Collider::OnDestroy() {
  // The partners hear of the end now, while this area can still be looked at.
  World& w = Colliders();
  std::vector<int> partners;
  for (auto it = w.touching.begin(); it != w.touching.end();) {
    if (it->first == serial_ || it->second == serial_) {
      partners.push_back(it->first == serial_ ? it->second : it->first);
      it = w.touching.erase(it);
    } else {
      ++it;
    }
  }
  for (int s : partners)
    if (Collider* other = BySerial(s)) Notify(other, [this](ITriggerHandler& h) { h.OnTriggerExit(this); });
}

void Collider::StepAll() {
  World& w = Colliders();
  struct Entry {
    Collider* c;
    std::array<Vec3, 4> corners;
    float minX, maxX, minY, maxY;
    bool moved;  // or newly live, or on other layers: its pairs are tested again
  };
  static std::vector<Collider*> candidates;  // reused: this runs every frame
  candidates.clear();
  for (auto& [serial, c] : w.all) {
    if (c->IsLive())
      candidates.push_back(c);
    else
      c->wasLive_ = false;
  }
  const std::vector<char>& canMeet = ThoseThatCanMeet(candidates);
  static std::vector<Entry> live;
  live.clear();
  bool anyMoved = false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    Collider* c = candidates[i];
    if (!canMeet[i]) {
      // Its corners are not kept meanwhile: seen as new when it can meet again.
      c->wasLive_ = false;
      continue;
    }
    Entry e{c, c->WorldCorners(), INFINITY, -INFINITY, INFINITY, -INFINITY, false};
    for (const Vec3& v : e.corners) {
      e.minX = std::min(e.minX, v.x);
      e.maxX = std::max(e.maxX, v.x);
      e.minY = std::min(e.minY, v.y);
      e.maxY = std::max(e.maxY, v.y);
    }
    auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y; };
    e.moved = !c->wasLive_ || c->lastLayer_ != c->layer || c->lastCollidesWith_ != c->collidesWith ||
              !std::equal(e.corners.begin(), e.corners.end(), c->lastCorners_.begin(), same);
    anyMoved = anyMoved || e.moved;
    c->wasLive_ = true;
    c->lastCorners_ = e.corners;
    c->lastLayer_ = c->layer;
    c->lastCollidesWith_ = c->collidesWith;
    live.push_back(e);
  }
  auto test = [](const Entry& a, const Entry& b) {
    if (a.maxX <= b.minX || b.maxX <= a.minX || a.maxY <= b.minY || b.maxY <= a.minY) return false;
    return LayersMeet(*a.c, *b.c) && QuadsOverlap(a.corners, b.corners);
  };
  auto find = [&](int serial) -> const Entry* {
    auto it = std::lower_bound(live.begin(), live.end(), serial,
                               [](const Entry& e, int s) { return e.c->serial_ < s; });
    return it != live.end() && it->c->serial_ == serial ? &*it : nullptr;
  };
  // Two areas that both stand where they stood overlap as they did: only
  // pairs with a moving side are tested (a sweeping beam against resting
  // blocks), not every pair of a resting board each frame.
  std::set<Pair> now;
  for (const Pair& p : w.touching) {
    const Entry* a = find(p.first);
    const Entry* b = find(p.second);
    if (a && b && !a->moved && !b->moved) now.insert(p);
  }
  if (!anyMoved && now.size() == w.touching.size()) return;  // nothing began or ended
  for (size_t i = 0; i < live.size(); ++i) {
    if (!live[i].moved) continue;
    for (size_t j = 0; j < live.size(); ++j) {
      if (j == i || (live[j].moved && j < i)) continue;
      if (test(live[i], live[j])) now.insert(MakePair(live[i].c->serial_, live[j].c->serial_));
    }
  }

  // Handlers may destroy or hide areas; every report re-checks that its pair still stands.
  std::vector<Pair> ended;
  for (const Pair& p : w.touching)
    if (!now.count(p)) ended.push_back(p);
  for (const Pair& p : ended) {
    if (!w.touching.erase(p)) continue;
    Collider* a = BySerial(p.first);
    Collider* b = BySerial(p.second);
    if (!a || !b) continue;
    Notify(a, [b](ITriggerHandler& h) { h.OnTriggerExit(b); });
    Notify(b, [a](ITriggerHandler& h) { h.OnTriggerExit(a); });
  }
  for (const Pair& p : now) {
    if (w.touching.count(p)) continue;
    Collider* a = BySerial(p.first);
    Collider* b = BySerial(p.second);
    if (!a || !b || !a->IsLive() || !b->IsLive()) continue;
    w.touching.insert(p);
    Notify(a, [b](ITriggerHandler& h) { h.OnTriggerEnter(b); });
    if (w.touching.count(p)) Notify(b, [a](ITriggerHandler& h) { h.OnTriggerEnter(a); });
  }
}

}  // namespace engine
