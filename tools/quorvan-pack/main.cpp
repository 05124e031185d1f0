// Packs a bundle folder of content/ into one asset bundle, or checks and copies the
// read-only resources. Any content fault stops it with the faulty file's name.
//   quorvan-pack <bundle-folder> <out-file> [--name <bundle>] [--rendered <folder>] [--smaller-scale S]
//   quorvan-pack --resources <resources-folder> <out-folder>
// Pictures drawn as SVG are rendered by the build: a bundle's into the folder --rendered
// names, the resources' straight into the out folder, so both are skipped here. With
// --smaller-scale, each drawn picture also gets a copy at the size a window drawing templates
// at that scale shows it (engine/assets/bundle_format.h).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/bundle_format.h"
#include "engine/media/codecs.h"
#include "engine/core/files.h"
#include "engine/core/type_registry.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorvan-pack <bundle-folder> <out-file> [--name <bundle>] [--rendered <folder>] "
               "[--smaller-scale S]\n"
               "       quorvan-pack --resources <resources-folder> <out-folder>\n");
  return 2;
}

int Fault(const std::string& what) {
  std::fprintf(stderr, "quorvan-pack: %s\n", what.c_str());
  return 1;
}

bool ValidBundleName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(),
                     [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
                     }) &&
         name != "." && name != "..";
}

// Checks every file the resources hold and copies the changed ones.
int CopyResources(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return Fault(from.string() + ": resources folder is missing");
  std::vector<fs::path> found;
  for (auto it = fs::recursive_directory_iterator(from, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) return Fault(from.string() + ": cannot be read");
    if (it->is_symlink()) return Fault(it->path().string() + ": links are not allowed in the resources");
    if (it->is_regular_file() && it->path().filename().string()[0] != '.' && it->path().extension() != ".svg")
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  for (const auto& path : found) {
    auto bytes = engine::files::ReadAll(path);
    if (!bytes) return Fault(path.string() + ": unreadable");
    const std::string ext = path.extension().string();
    std::string why;
    if (ext == ".json" && engine::Json::parse(*bytes, nullptr, false).is_discarded())
      return Fault(path.string() + ": not readable JSON");
    if (ext == ".png" && !engine::codecs::DecodePng(*bytes, &why))
      return Fault(path.string() + ": not a readable PNG (" + why + ")");
    if (ext == ".wav" && !engine::codecs::ReadWavInfo(*bytes, &why))
      return Fault(path.string() + ": not a readable WAV (" + why + ")");
    const fs::path target = to / fs::relative(path, from);
    auto old = engine::files::ReadAll(target);
    if (old && *old == *bytes) continue;
    fs::create_directories(target.parent_path(), ec);
    if (!engine::files::WriteAtomic(target, *bytes, &why)) return Fault(target.string() + ": " + why);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--resources") return CopyResources(args[1], args[2]);
  if (args.size() < 2 || args.size() % 2 != 0) return Usage();
  const fs::path folder = args[0];
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();
  fs::path rendered;
  float smallerScale = 0;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (args[i] == "--name") name = args[i + 1];
    else if (args[i] == "--rendered") rendered = args[i + 1];
    else if (args[i] == "--smaller-scale") {
      const std::string& v = args[i + 1];
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), smallerScale);
      if (ec != std::errc() || end != v.data() + v.size() || !(smallerScale > 0 && smallerScale < 16)) return Usage();
    } else return Usage();
  }
  if (!ValidBundleName(name))
    return Fault(folder.string() + ": bundle name \"" + name +
                 "\" must be lower case letters, digits, '_', '-' or '.'");
  std::string error;
  int count = 0;
  if (!engine::PackBundle(folder, name, args[1], &error, &count, rendered, smallerScale)) return Fault(error);
  std::printf("quorvan-pack: %s: %d assets\n", name.c_str(), count);
  return 0;
}
