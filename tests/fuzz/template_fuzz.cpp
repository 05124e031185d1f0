// A template as a bundle or the resources carry it: read (nesting bounded before the document
// is built), then made into objects in the fuzz world and destroyed.
#include <string>

#include "engine/engine.h"
#include "engine/templates/template.h"
#include "tests/fuzz/fuzz_target.h"

QUORVAN_FUZZ_TARGET(template_reader) {
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  auto t = engine::Template::Parse("fuzz", fuzz::Text(data, size));
  if (!t) return 0;
  if (engine::GameObject* made = t->Instantiate()) engine::DestroyImmediate(made);
  return 0;
}
