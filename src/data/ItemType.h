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

}  // namespace bm
