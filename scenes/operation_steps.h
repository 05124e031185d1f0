#pragma once
// The steps the scene operation and the operation group share: their switches of pictures
// and objects, a chat that may be absent, and a tween sequence with a continuation.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class AnimationComponent;
class GameBase;

namespace operation_steps {

// The switch lists of one object, in the order they apply.
struct Switches {
  const std::vector<engine::Ref<engine::Image>>& hide;
  const std::vector<engine::Ref<engine::Image>>& show;
  const std::vector<engine::Ref<engine::Image>>& rayCastTrue;
  const std::vector<engine::Ref<engine::Image>>& rayCastFalse;
  const std::vector<engine::Ref<engine::GameObject>>& activeTrue;
  const std::vector<engine::Ref<engine::GameObject>>& activeFalse;
  const std::vector<engine::Ref<engine::Image>>& visible;
  const std::vector<engine::Ref<engine::Image>>& invisible;
};

// Fade out, fade in (1 s, or at once with `now`), taps on, taps off, objects on, objects
// off, opaque, transparent.
void Apply(GameBase& self, const Switches& s, bool now);
// The same reversed, with fades.
void Flip(GameBase& self, const Switches& s);
// Plays the chat and goes on when it closes; an empty id goes on at once.
void ChatThen(GameBase& self, const std::string& chatId, bool save, std::function<void()> next);
// Plays the sequence and goes on at its end (once); no component goes on at once.
void PlayTweensThen(AnimationComponent* anim, std::function<void()> next);

}  // namespace operation_steps
