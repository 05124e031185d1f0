#include "engine/core/guard.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"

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
  try {
    std::string who;
    if (owner) {
      who = owner->name();
      if (auto* c = dynamic_cast<const Component*>(owner)) who += " (" + c->TypeName() + ")";
    } else {
      who = ownerText.empty() ? std::string("the engine") : std::string(ownerText);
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
