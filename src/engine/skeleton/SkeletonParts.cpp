/*
 * Draws the current pose of a playing animation through child nodes, with slot i always standing
 * for part i. Show is the entry point: when the animation changes or a needed child is gone, it
 * has Configure rebuild the slots, then Pose writes each part's transform and colour for the
 * entry's current time. Slots outlast a change of animation, while shown_ and data_ are set and
 * dropped together.
 */
#include "engine/skeleton/SkeletonParts.h"

#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

std::string SkeletonParts::NodeName(int index) { return "skeletonPart" + std::to_string(index); }

// The lifetime is tested before isDestroyed, which reads the node itself and must not touch a
// freed one.
bool SkeletonParts::Live(const Slot& s) const {
  return s.node && !s.alive.expired() && !s.node->isDestroyed();
}

SkeletonParts::Slot& SkeletonParts::SlotFor(Node& owner, int index) {
  if (static_cast<int>(slots_.size()) <= index) slots_.resize(index + 1);
  Slot& slot = slots_[index];
  // The parent test keeps a slot from posing a child that now sits under another node.
  if (Live(slot) && slot.node->parent() == &owner) return slot;
  const std::string name = NodeName(index);
  Node* node = nullptr;
  for (auto& child : owner.children())
    if (child->name == name && !child->isDestroyed()) node = child.get();
  if (!node) node = owner.CreateChild(name);
  // An adopted child may already have either component, so Configure adds only what is null here.
  slot = {node, node->lifetime(), node->GetComponent<Image>(), node->GetComponent<Text>(), nullptr};
  return slot;
}

void SkeletonParts::Configure(Node& owner) {
  const auto& parts = shown_->parts;
  for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
    const SkeletonData::Part& part = parts[i];
    Slot& slot = SlotFor(owner, i);
    // The old pointer leads into the previous animation's data; null makes Pose resolve the sprite
    // afresh.
    slot.sprite = nullptr;
    if (part.hasText) {
      if (!slot.text) slot.text = slot.node->AddComponent<Text>();
      Text& t = *slot.text;
      t.enabled = true;
      // In the player's language, as every text a player sees.
      t.text = Texts::Show(part.text.text);
      t.fontSize = part.text.fontSize;
      t.outlineWidth = part.text.outlineWidth;
      t.outlineColor = part.text.outlineColor;
      t.face = part.text.chineseFace ? FontFace::Chinese : FontFace::Latin;
      t.alignment = TextAlign::Center;
      // Without a size the box is estimated: font size 20 and a text size() of 5 give 100 by 30.
      t.size = part.hasSize ? part.size
                            : Vec2(part.text.fontSize * float(t.text.size()), part.text.fontSize * 1.5f);
      if (slot.image) slot.image->enabled = false;
    } else {
      if (!slot.image) slot.image = slot.node->AddComponent<Image>();
      slot.image->enabled = true;
      slot.image->sprite = nullptr;
      slot.image->size = part.size;
      slot.image->fillAmount = 1;
      if (slot.text) slot.text->enabled = false;
    }
    slot.node->SetActive(true);
  }
  // With 3 parts and 5 slots, slots 3 and 4 are hidden but kept.
  for (size_t i = parts.size(); i < slots_.size(); ++i)
    if (Live(slots_[i])) slots_[i].node->SetActive(false);
}

void SkeletonParts::Pose(Slot& slot, const SkeletonData::Part& part, float time, const Color& tint,
                         float alpha) {
  PartPose pose;
  part.PoseAt(time, pose);
  Node& n = *slot.node;
  n.localPosition = pose.position;
  n.localScale = pose.scale;
  n.localRotation = pose.rotation;
  // The factors multiply: 0.5 * 1 * 0.5 * 0.5 gives 0.125.
  const float a = part.color.a * tint.a * pose.alpha * alpha;
  if (part.hasText) {
    const Color& c = part.text.color;
    slot.text->color = {c.r * part.color.r * tint.r, c.g * part.color.g * tint.g, c.b * part.color.b * tint.b,
                        c.a * a};
    return;
  }
  Image& image = *slot.image;
  image.color = {part.color.r * tint.r, part.color.g * tint.g, part.color.b * tint.b, a};
  if (!pose.sprite) return;  // a plain rectangle of the part's size and colour
  // Asked once per change of name; while nothing answers the part stays hidden
  // rather than showing a bare rectangle.
  if (pose.sprite != slot.sprite && SkeletonAnimation::spriteResolver) {
    // Names are compared by address. Storing it before the answer means a null result is not asked
    // for again each frame.
    slot.sprite = pose.sprite;
    image.sprite = SkeletonAnimation::spriteResolver(*pose.sprite);
    if (image.sprite && !part.hasSize) image.size = {float(image.sprite->width), float(image.sprite->height)};
  }
  image.enabled = image.sprite != nullptr;
}

void SkeletonParts::Show(Node& owner, const TrackEntry* entry, const Color& tint, float alpha) {
  const SkeletonData::Animation* animation = entry ? entry->animation() : nullptr;
  if (!animation) {
    Hide();
    return;
  }
  bool lost = false;
  for (size_t i = 0; i < animation->parts.size() && i < slots_.size(); ++i) lost = lost || !Live(slots_[i]);
  // Comparing addresses is enough, because data_ keeps the old animation allocated and its address
  // cannot be reused.
  if (animation != shown_ || lost || slots_.size() < animation->parts.size()) {
    data_ = entry->data();
    // Must be set before Configure, which reads its parts from here.
    shown_ = animation;
    Configure(owner);
  }
  const float time = entry->animationTime();
  for (size_t i = 0; i < animation->parts.size(); ++i) {
    Slot& slot = slots_[i];
    if (!slot.node->activeSelf()) slot.node->SetActive(true);
    Pose(slot, animation->parts[i], time, tint, alpha);
  }
}

void SkeletonParts::Hide() {
  for (Slot& s : slots_)
    if (Live(s)) s.node->SetActive(false);
  // Clearing this makes the next Show run Configure again, even for the same animation.
  shown_ = nullptr;
  data_.reset();
}

void SkeletonParts::Destroy() {
  for (Slot& s : slots_)
    if (Live(s)) Node::Destroy(s.node);
  slots_.clear();
  shown_ = nullptr;
  data_.reset();
}

}  // namespace engine
