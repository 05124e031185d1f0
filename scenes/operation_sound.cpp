/*
 * A tap goes straight to TapComplete, with no sound given for a failed one.
 */
#include "scenes/operation_sound.h"

void OperationSound::OnPointerClick(engine::PointerEventData&) { TapComplete(m_SoundName, ""); }

QUORVAN_COMPONENT(OperationSound, OperationBase, FIELD(m_SoundName), METHOD(StopSound));
