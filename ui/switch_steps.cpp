/*
 * Puts an object's picture and object lists into their done look with Apply() and back with
 * Flip(), by handing each list to the matching GameBase call.
 */
#include "ui/switch_steps.h"

#include "ui/game_base.h"

namespace operation_steps {

void Apply(GameBase& self, const Switches& s, bool now, SwitchOrder order) {
  self.HideImages(s.hide, now);
  self.ShowImages(s.show, now);
  auto opacity = [&] {
    self.Visiable(s.visible);
    self.InVisiable(s.invisible);
  };
  if (order == SwitchOrder::OpacityAfterFades) opacity();
  self.RayCastImages(s.rayCastTrue, true);
  self.RayCastImages(s.rayCastFalse, false);
  self.ActiveObject(s.activeTrue, true);
  self.ActiveObject(s.activeFalse, false);
  if (order == SwitchOrder::OpacityLast) opacity();
}

void Flip(GameBase& self, const Switches& s) {
  // Each list gets the opposite call: pictures in s.show fade out and objects in s.activeTrue are
  // switched off.
  self.HideImages(s.show, false);
  self.ShowImages(s.hide, false);
  self.RayCastImages(s.rayCastTrue, false);
  self.RayCastImages(s.rayCastFalse, true);
  self.ActiveObject(s.activeTrue, false);
  self.ActiveObject(s.activeFalse, true);
  self.Visiable(s.invisible);
  self.InVisiable(s.visible);
}

}  // namespace operation_steps
