#pragma once
// Everything of the engine core in one include.
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/settings.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
