#include "engine/core/guard.h"

#include <new>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/memory_short.h"

namespace engine {

std::string DescribeException(const std::exception_ptr& error) {
  if (!error) return "no exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

namespace detail {

void ReportGuarded(std::string_view hook, const Object* owner, std::string_view ownerText,
                   SourceLocation where) noexcept {
  // Running out of memory is no fault of the code: the work is left undone, the game goes on,
  // and whoever made it of several calls hears of it.
  bool shortOfMemory = false;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    shortOfMemory = true;
  } catch (...) {
  }
  if (shortOfMemory) memory::NoteShortfall();
  try {
    std::string who;
    if (owner) {
      who = owner->name();
      if (auto* c = dynamic_cast<const Component*>(owner)) who += " (" + c->TypeName() + ")";
    } else {
      who = ownerText.empty() ? std::string("the engine") : std::string(ownerText);
    }
    if (shortOfMemory) {
      LogError("Out of memory in " + std::string(hook) + " of " + who + "; that work is left undone");
      return;
    }
    LogFault(FaultKind::Program, "Guard",
             "Exception in " + std::string(hook) + " of " + who + ": " + DescribeException(std::current_exception()),
             where);
  } catch (...) {
    // Out of memory while logging: nothing more can be said.
  }
}

}  // namespace detail
}  // namespace engine
