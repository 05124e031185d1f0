// The host profile given with --profile, and a --profile-set value: read over the built-in
// profile, or refused with a line; never a crash.
#include <filesystem>

#include "tests/fuzz/fuzz_target.h"
#include "host/profile.h"

QUORVAN_FUZZ_TARGET(host_profile) {
  const std::filesystem::path file = fuzz::DataFolder() / "profile.json";
  const std::string_view bytes = fuzz::Text(data, size);
  fuzz::WriteBytes(file, bytes);
  (void)host::LoadProfile(file, host::HostProfile{});
  (void)host::ParseHostArguments({"--profile-set", "device.model=" + std::string(bytes)}, host::HostProfile{});
  return 0;
}
