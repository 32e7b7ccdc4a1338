#pragma once

namespace bm {

// The player's status; saved as the integer value.
enum class UserType : int { Normal = 0, Vip = 1 };

}  // namespace bm
