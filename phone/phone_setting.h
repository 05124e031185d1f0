#pragma once
// The phone's settings page. For now only its language-changed event, which the dialogue
// window and the main window listen to; the page itself comes with the phone's pages.
#include "engine/core/signal.h"
#include "ui/game_base.h"

class PhoneSetting : public GameBase {
 public:
  // Raised after the player picks a language (the setting is stored first). Listeners are
  // added with their owner and dropped with it, or removed by owner.
  static inline engine::Signal<> ChangeLanguageEvent;
};
