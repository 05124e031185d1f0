#pragma once
// Small pieces the menus share.
#include <cstddef>
#include <string_view>

namespace menus {

// The effect "button".
void PlayButtonSound();
// The characters a person sees (UTF-8 code points): what typed texts are timed by.
size_t CharCount(std::string_view text);
// The interface root's touch blocker: while on, no interface element receives taps.
void SetUITouchBlocked(bool blocked);

}  // namespace menus
