#pragma once
#include <string>

namespace bm {

// Screen families of the layout files; a value is also its index in UILayout::aspectList.
enum class ScreenType : int { Mobile_Ios = 0, Mobile_Android = 1, Pad_Android = 2, Pad_Ios = 3 };

// "Mobile_Android", the folder name of its layout files; "" for no member.
std::string ScreenTypeName(ScreenType type);

}  // namespace bm
