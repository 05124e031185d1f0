/*
 * Gives the menus a button sound, a character count and a tap blocker.
 */
#include "menus/menu_helpers.h"

#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace menus {

void PlayButtonSound() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
}

size_t CharCount(std::string_view text) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped: "é" has two bytes, counts 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void SetUITouchBlocked(bool blocked) { UIRoot::SetTouch(UIRoot::TouchLayer::UI, !blocked); }

}  // namespace menus
