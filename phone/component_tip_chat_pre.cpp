/*
 * Registers the component type with no fields or methods exposed.
 */
#include "phone/component_tip_chat_pre.h"

QUORVAN_COMPONENT(ComponentTipChatPre, engine::Behaviour);
