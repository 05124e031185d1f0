// The small files of the persistent folder and the settings file outside the code: the first
// byte picks the file ("IAPSetting", "device", the secrets file), the rest is its bytes. The
// reader takes it or refuses it, never more than its bound.
#include <filesystem>

#include "engine/core/settings.h"
#include "foundation/file_util.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "tests/fuzz/fuzz_target.h"
#include "platform/purchase/iap_manager.h"

namespace fs = std::filesystem;

QUORVAN_FUZZ_TARGET(private_files) {
  if (size == 0) return 0;
  const fs::path folder = fuzz::DataFolder();
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      fuzz::WriteBytes(folder / "IAPSetting", bytes);
      if (IAPManager* iap = IAPManager::Instance()) iap->Init();
      break;
    case 1: {
      fuzz::WriteBytes(folder / "device", bytes);
      const std::string id = Q_SDK::Tools::GetDeviceID();
      fuzz::Check(!id.empty(), "no device id");
      break;
    }
    default: {
      const fs::path file = folder / "secrets.json";
      fuzz::WriteBytes(file, bytes);
      const fs::path before = Quorvan::Core::SecretSettings::File();
      Quorvan::Core::SecretSettings::UseFile(file);
      (void)Quorvan::Core::SecretSettings::Get("identityFileKey");
      (void)Quorvan::Core::SecretSettings::GetList("holidayHosts");
      (void)Quorvan::Core::SecretSettings::ServiceUrl("realNameUrl", "/check");
      Quorvan::Core::SecretSettings::UseFile(before);
      break;
    }
  }
  return 0;
}
