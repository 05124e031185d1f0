#pragma once
// The steps the scene operation and the operation group share: their switches of pictures
// and objects (in the interface framework, which locks share too), a chat that may be
// absent, and a tween sequence with a continuation.
#include <functional>
#include <string>

#include "ui/switch_steps.h"

class AnimationComponent;
class GameBase;

namespace operation_steps {
// Plays the chat and goes on when it closes; an empty id goes on at once.
void ChatThen(GameBase& self, const std::string& chatId, bool save, std::function<void()> next);
// Plays the sequence and goes on at its end (once); no component goes on at once.
void PlayTweensThen(AnimationComponent* anim, std::function<void()> next);

}  // namespace operation_steps
