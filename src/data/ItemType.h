#pragma once

namespace bm {

// Kinds of things a reward or the prop stock holds; saved as the integer value.
enum class ItemType : int {
  Time = 0,  // time prop
  Cut = 1,   // scissors prop, cuts links
  Boom = 2,  // bomb prop
  Gold = 3,
  SpinNum = 4,  // one spin of the spin wheel
};

// The language key of a prop's name; the extra time for anything that is no prop.
inline const char* PropNameKey(ItemType type) {
  switch (type) {
    case ItemType::Cut:
      return "PropName_Scissors";
    case ItemType::Boom:
      return "PropName_Bomb";
    default:
      return "PropName_Time";
  }
}

}  // namespace bm
