// The index from each registered class (every component class data may name) to its files: the
// header that declares it and the source that registers it, read from the type registry of
// the whole game.
//   quorvan-class-index --root DIR              prints the index (docs/CLASSES.md)
//   quorvan-class-index --root DIR --check FILE  fails, saying how to mend it, when FILE is not it
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The file as the compiler named it, as a path below the root: the shortest ending of it that
// names a file there (the name may be absolute, or relative to a build folder).
std::string BelowRoot(const fs::path& root, const std::string& file) {
  std::vector<std::string> parts;
  for (const auto& p : fs::path(file)) {
    const std::string s = p.string();
    if (!s.empty() && s != "/" && s != "." && s != "..") parts.push_back(s);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    fs::path candidate;
    for (size_t j = i; j < parts.size(); ++j) candidate /= parts[j];
    std::error_code ec;
    if (fs::is_regular_file(root / candidate, ec)) return candidate.generic_string();
  }
  return file;
}

// The project's headers below the root, by path, with their text.
std::map<std::string, std::string> Headers(const fs::path& root) {
  static const char* const kFolders[] = {"engine", "host",   "foundation", "gamedata", "platform", "compliance",
                                         "ui",     "scenes", "puzzles",    "phone",    "menus",    "game"};
  std::map<std::string, std::string> out;
  for (const char* folder : kFolders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".h")
        out[fs::relative(it->path(), root).generic_string()] = ReadText(it->path());
  }
  return out;
}

// The file that declares `name` (its class or struct with a body): the registering source's
// own header first, then any header, then the source itself (a class of its own).
std::string DeclaredIn(const fs::path& root, const std::map<std::string, std::string>& headers,
                       const std::string& source, const std::string& name) {
  const std::regex declaration("\\b(class|struct)\\s+" + name + "\\b[^;{()]*\\{");
  const std::string own = fs::path(source).replace_extension(".h").generic_string();
  if (auto it = headers.find(own); it != headers.end() && std::regex_search(it->second, declaration)) return own;
  for (const auto& [path, text] : headers)
    if (text.find(name) != std::string::npos && std::regex_search(text, declaration)) return path;
  if (std::regex_search(ReadText(root / source), declaration)) return source;
  return "";
}

std::string Index(const fs::path& root) {
  const auto headers = Headers(root);
  std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::Instance().All();
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
  std::ostringstream out;
  out << "# Classes and their files\n\n"
         "Every class the type registry holds (the component classes templates and data may name), with\n"
         "the header that declares it and the source that registers it. Generated from the registry:\n"
         "`build/tools/quorvan-class-index --root . > docs/CLASSES.md` after adding, moving or renaming\n"
         "a class; the test `class_index` fails while this file is not current.\n\n"
         "| class | base | declared in | registered in |\n"
         "|---|---|---|---|\n";
  for (const engine::TypeInfo* t : types) {
    const std::string source = BelowRoot(root, t->file());
    const std::string header = DeclaredIn(root, headers, source, t->name());
    out << "| `" << t->name() << "` | " << (t->base() ? "`" + t->base()->name() + "`" : std::string()) << " | "
        << (header.empty() ? std::string() : "`" + header + "`") << " | `" << source << "` |\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root = ".";
  std::string check;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--root") root = argv[i + 1];
    else if (arg == "--check") check = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: quorvan-class-index --root DIR [--check FILE]\n");
      return 2;
    }
  }
  const std::string index = Index(root);
  if (check.empty()) {
    std::fputs(index.c_str(), stdout);
    return 0;
  }
  if (ReadText(check) == index) {
    std::printf("%s is current\n", check.c_str());
    return 0;
  }
  std::printf(
      "%s is not the index of the registered classes; remake it with\n"
      "  build/tools/quorvan-class-index --root . > docs/CLASSES.md\n",
      check.c_str());
  return 1;
}
