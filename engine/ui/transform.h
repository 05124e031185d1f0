#pragma once
// The transform classes live in the core, which makes one with every object.
#include "engine/core/transform.h"
