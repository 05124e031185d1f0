// The settings store's file as it comes from the disk. A file read whole stays as it was; one
// that was not is kept aside first; whatever was read, the store writes a file it reads back.
#include <filesystem>

#include "engine/core/settings.h"
#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

QUORVAN_FUZZ_TARGET(settings_store) {
  const fs::path folder = fuzz::DataFolder() / "settings";
  std::error_code ec;
  fs::remove_all(folder, ec);
  const fs::path file = engine::DataLayout::In(folder, engine::DataLayout::kSettings);
  const std::string_view bytes = fuzz::Text(data, size);
  fuzz::WriteBytes(file, bytes);
  {
    engine::SettingsStore store(file);
    if (fs::exists(file)) fuzz::Check(fuzz::Holds(file, bytes), "the store file was written over while being read");
    else fuzz::Check(fuzz::Holds(file.string() + ".bad", bytes), "an unusable store file was not kept aside whole");
    store.SetString("fuzz.check", "written");
    fuzz::Check(store.Save(), "the store could not be written");
  }
  fs::remove(file.string() + ".bad", ec);
  engine::SettingsStore reread(file);
  fuzz::Check(reread.GetString("fuzz.check") == "written", "the written store does not read back");
  // Entries it did not understand are written back as they were, and copied aside again.
  fuzz::Check(!fs::exists(file.string() + ".bad") || reread.keepsUnknownEntries(), "the store's own file was refused");
  return 0;
}
