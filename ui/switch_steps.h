#pragma once
// The switches every gameplay object with picture and object lists applies when it is done:
// fades, taps, objects and opacity. Operations, groups and locks share them.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class GameBase;

namespace operation_steps {

// The eight lists a done look switches, under the names the templates give them; operations,
// groups and locks hold them through this one struct.
struct LookLists {
  std::vector<engine::Ref<engine::Image>> m_HideImages;
  std::vector<engine::Ref<engine::Image>> m_RayCastFalseImages;
  std::vector<engine::Ref<engine::Image>> m_ShowImages;
  std::vector<engine::Ref<engine::Image>> m_RayCastTrueImages;
  std::vector<engine::Ref<engine::Image>> m_InVisiableImages;
  std::vector<engine::Ref<engine::Image>> m_VisiableImages;
  std::vector<engine::Ref<engine::GameObject>> m_ObjActiveTrue;
  std::vector<engine::Ref<engine::GameObject>> m_ObjActiveFalse;

  struct Switches switches() const;
};

// The lists' fields, for the registration (FIELD) of a class that holds them.
#define QUORVAN_LOOK_LIST_FIELDS                                                                     \
  FIELD(m_HideImages), FIELD(m_RayCastFalseImages), FIELD(m_ShowImages), FIELD(m_RayCastTrueImages), \
      FIELD(m_InVisiableImages), FIELD(m_VisiableImages), FIELD(m_ObjActiveTrue), FIELD(m_ObjActiveFalse)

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

inline Switches LookLists::switches() const {
  return {m_HideImages,    m_ShowImages,     m_RayCastTrueImages, m_RayCastFalseImages,
          m_ObjActiveTrue, m_ObjActiveFalse, m_VisiableImages,    m_InVisiableImages};
}

// Where the at-once opacity lists come: last for operations and groups, right after the
// fades for locks.
enum class SwitchOrder { OpacityLast, OpacityAfterFades };

// Fade out, fade in (1 s, or at once with `now`), taps on, taps off, objects on, objects
// off, opaque, transparent; or with the opacity lists after the fades.
void Apply(GameBase& self, const Switches& s, bool now, SwitchOrder order = SwitchOrder::OpacityLast);
// The operation's order reversed, with fades.
void Flip(GameBase& self, const Switches& s);

}  // namespace operation_steps
