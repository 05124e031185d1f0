#include "ui/ui_root.h"

void UIRoot::Init() { s_instance = this; }

QUORVAN_COMPONENT(UIRoot, engine::Behaviour);
