#pragma once
// The switches every gameplay object with picture and object lists applies when it is done:
// fades, taps, objects and opacity. Operations, groups and locks share them.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class GameBase;

namespace operation_steps {

// The switch lists of one object.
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

// Where the at-once opacity lists come: last for operations and groups, right after the
// fades for locks.
enum class SwitchOrder { OpacityLast, OpacityAfterFades };

// Fade out, fade in (1 s, or at once with `now`), taps on, taps off, objects on, objects
// off, opaque, transparent; or with the opacity lists after the fades.
void Apply(GameBase& self, const Switches& s, bool now, SwitchOrder order = SwitchOrder::OpacityLast);
// The operation's order reversed, with fades.
void Flip(GameBase& self, const Switches& s);

}  // namespace operation_steps
