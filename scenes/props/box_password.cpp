/*
 * Each tap repeats the item test and, if it passes, runs the completion pipeline.
 */
#include "scenes/props/box_password.h"

void BoxPassword::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (IsItemSelect(true)) CompleteTween([] {});
}

QUORVAN_COMPONENT(BoxPassword, OperationBase);
