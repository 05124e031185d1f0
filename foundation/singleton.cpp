/*
 * Turns C++ type information into readable names for the kit's error texts, object names and
 * registry keys, and registers the reset that switches unit-test mode off in all three families.
 */
#include "foundation/singleton.h"

namespace quorvan::singleton_kit {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free rather than delete; if it fails,
  // the raw type name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
  std::string full = FullTypeName(type);
  // "a::B" gives "B"; a name without "::" is kept whole.
  auto pos = full.rfind("::");
  return pos == std::string::npos ? full : full.substr(pos + 2);
}

namespace {
// The test switch of the three families: off in a new process.
[[maybe_unused]] const bool kUnitTestModeRegistered =
    ::quorvan::StaticState::Register("singleton kit unit-test mode", [] {
      MonoSingletonCreator<Family::Global>::IsUnitTestMode = false;
      MonoSingletonCreator<Family::QSDK>::IsUnitTestMode = false;
      MonoSingletonCreator<Family::Core>::IsUnitTestMode = false;
    });
}  // namespace

}  // namespace quorvan::singleton_kit
