/*
 * Registers CosAdapter as an engine behaviour; no logic lives here.
 */
#include "platform/cloud/cos_adapter.h"

QUORVAN_COMPONENT(CosAdapter, engine::Behaviour);
