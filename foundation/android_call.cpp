/*
 * Decides whether the phone may be asked and logs its failures, on behalf of the Ask and Run
 * templates, which consult Allowed before they run a call.
 */
#include "foundation/android_call.h"

#include <string>

#include "engine/core/dispatcher.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "host/java.h"

bool AndroidCall::Allowed(std::string_view who, std::string_view operation, engine::SourceLocation where) {
  // Tested first, so off Android a call from another thread is refused without a log entry.
  if (!Q_SDK::Platform::IsRuntimeAndroid()) return false;
  if (engine::MainThread::IsMainThread()) return true;
  Log::Fault(FaultKind::Program, who, std::string(operation) + " called off the main thread; the phone is not asked",
             where);
  return false;
}

void AndroidCall::Failed(std::string_view who, std::string_view operation, std::string_view why,
                         engine::SourceLocation where) {
  Log::Fault(FaultKind::Input, who, std::string(operation) + " failed on the phone: " + std::string(why), where);
}

std::string AndroidCall::MessageOf(const std::exception& e) {
  // A Java exception gives its own message() instead of what().
  if (const auto* java = dynamic_cast<const host::JavaException*>(&e)) return java->message();
  return e.what();
}
