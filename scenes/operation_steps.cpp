#include "scenes/operation_steps.h"

#include "ui/anim_components.h"
#include "ui/game_base.h"

namespace operation_steps {

void ChatThen(GameBase& self, const std::string& chatId, bool save, std::function<void()> next) {
  if (!chatId.empty()) self.StartChat(chatId, std::move(next), save);
  else if (next) next();
}

void PlayTweensThen(AnimationComponent* anim, std::function<void()> next) {
  if (!anim) {
    if (next) next();
    return;
  }
  // The component keeps its end call; it is cleared once used, so a later jump to the end
  // (a restore) does not run the continuation again.
  engine::Ref<AnimationComponent> animRef(anim);
  anim->OnEndCall = [animRef, next = std::move(next)] {
    if (AnimationComponent* a = animRef.Get()) a->OnEndCall = nullptr;
    if (next) next();
  };
  anim->PlayTweener();
}

}  // namespace operation_steps
