#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Image;
class Node;
class Text;
class TrackEntry;

// The child nodes that show an animation's parts, one per part in list order,
// each with an Image or a Text, so the ordinary draw path draws them. Made on
// first need and kept (a pooled node replays without allocating); unused ones
// are hidden. Children left by a copied node are taken over by name.
class SkeletonParts {
 public:
  // Name of the child that shows part `index`.
  static std::string NodeName(int index);

  // Poses the entry's parts under `owner`; null hides them. `tint` multiplies
  // every part's colour, `alpha` its transparency.
  void Show(Node& owner, const TrackEntry* entry, const Color& tint, float alpha);
  void Hide();
  // Removes the child nodes (the owning component goes while its node stays).
  void Destroy();
  int shownCount() const { return shown_ ? static_cast<int>(shown_->parts.size()) : 0; }

 private:
  struct Slot {
    Node* node = nullptr;
    std::weak_ptr<void> alive;
    Image* image = nullptr;
    Text* text = nullptr;
    const std::string* sprite = nullptr;  // name last resolved
  };
  std::vector<Slot> slots_;
  std::shared_ptr<const SkeletonData> data_;  // keeps shown_ alive
  const SkeletonData::Animation* shown_ = nullptr;

  bool Live(const Slot& s) const;
  Slot& SlotFor(Node& owner, int index);
  void Configure(Node& owner);
  void Pose(Slot& slot, const SkeletonData::Part& part, float time, const Color& tint, float alpha);
};

}  // namespace engine
