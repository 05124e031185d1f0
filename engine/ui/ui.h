#pragma once
// The interface toolkit in one include.
#include "engine/templates/event.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/test_driver.h"
#include "engine/core/transform.h"
