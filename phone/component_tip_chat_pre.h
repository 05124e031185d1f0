#pragma once
// An empty marker component that chapter templates may carry; nothing reads it.
#include "engine/engine.h"

class ComponentTipChatPre : public engine::Behaviour {};
