/*
 * Answers the game's questions about its platform and folders from the current World, or from
 * static defaults when there is none. Facts and TheFolders make that choice anew on each call, and
 * the accessors below them read or write a single field. ResolveFolders does not need a World: it
 * works out the folders from given values, the environment and the build's defaults.
 */
#include "engine/core/application.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/data_layout.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// An unset variable and an empty one both come back as "", so callers treat them alike.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

#ifndef QUORVAN_DEFAULT_ASSET_DIR
#define QUORVAN_DEFAULT_ASSET_DIR "assets"
#endif
#ifndef QUORVAN_DEFAULT_RESOURCES_DIR
#define QUORVAN_DEFAULT_RESOURCES_DIR "resources"
#endif

// The first non-empty value wins: given, then the environment variable, then the fallback. An
// empty variable therefore cannot blank out a default.
std::string Pick(const std::string& given, const char* env, const std::string& fallback) {
  if (!given.empty()) return given;
  std::string e = Env(env);
  return e.empty() ? fallback : e;
}

// The fallback is writable and shared: a setter called without a world changes it for later calls
// without one, but the value does not carry over to a world created afterwards.
PlatformFacts& Facts() {
  static PlatformFacts none;
  World* w = World::Current();
  return w ? w->facts() : none;
}

const Folders& TheFolders() {
  static const Folders none;
  World* w = World::Current();
  return w ? w->folders() : none;
}

}  // namespace

std::string DefaultDataFolder(std::string* why, std::string* ignored) {
  // Only absolute places count: a relative one would move with the working folder.
  const std::string data = Env("XDG_DATA_HOME");
  if (!data.empty() && data.front() == '/') return DataLayout::In(data, DataLayout::kDefaultName).string();
  const std::string home = Env("HOME");
  if (!home.empty() && home.front() == '/') {
    // Only a relative value is reported as passed over; an unset XDG_DATA_HOME is the ordinary
    // case. With XDG_DATA_HOME "data" and HOME "/home/u", the base is /home/u/.local/share and
    // `ignored` is filled.
    if (ignored && !data.empty())
      *ignored = "XDG_DATA_HOME is a relative path (\"" + OneLine(data) +
                 "\"), which does not count; the user's data "
                 "folder is $HOME/.local/share";
    return DataLayout::In(home + "/.local/share", DataLayout::kDefaultName).string();
  }
  // Reached only when neither variable holds an absolute path, so each is either unset or
  // relative, and `said` words both cases.
  if (why) {
    auto said = [](const char* name, const std::string& value) {
      return std::string(name) + (value.empty() ? " is not set" : " is a relative path (\"" + OneLine(value) + "\")");
    };
    *why = said("HOME", home) + " and " + said("XDG_DATA_HOME", data);
  }
  return {};
}

Folders ResolveFolders(const Folders& given) {
  Folders f;
  // The default is worked out even when a given value wins, and without `why` or `ignored`, so a
  // caller wanting those messages must call DefaultDataFolder itself.
  f.persistentData = Pick(given.persistentData, "QUORVAN_DATA_DIR", DefaultDataFolder());
  f.assets = Pick(given.assets, "QUORVAN_ASSET_DIR", QUORVAN_DEFAULT_ASSET_DIR);
  f.resources = Pick(given.resources, "QUORVAN_RESOURCES_DIR", QUORVAN_DEFAULT_RESOURCES_DIR);
  // Derived from the persistent folder as resolved above, so it must come after it and follows
  // QUORVAN_DATA_DIR too. With no persistent folder it stays empty.
  f.temporaryCache = !given.temporaryCache.empty() ? given.temporaryCache
                     : f.persistentData.empty()    ? std::string()
                                                   : DataLayout::In(f.persistentData, DataLayout::kCache).string();
  return f;
}

RuntimePlatform Application::platform() { return Facts().platform; }
bool Application::isEditor() { return Facts().isEditor; }
SystemLanguage Application::systemLanguage() { return Facts().systemLanguage; }
NetworkReachability Application::internetReachability() { return Facts().reachability; }
double Application::deviceUtcSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // A positive offset puts the device ahead: a system clock of 1000.5 with an offset of 60 gives
  // 1060.5.
  return std::chrono::duration<double>(now).count() + static_cast<double>(Facts().clockOffsetSeconds);
}
const std::string& Application::persistentDataPath() { return TheFolders().persistentData; }
const std::string& Application::streamingAssetsPath() { return TheFolders().assets; }
// Empty without a world, which makes Resources::LoadObject return null before it looks at the
// disk.
const std::string& Application::resourcesPath() { return TheFolders().resources; }
const std::string& Application::temporaryCachePath() { return TheFolders().temporaryCache; }
const std::string& Application::version() { return Facts().version; }
const std::string& Application::identifier() { return Facts().identifier; }
bool Application::runInBackground() { return Facts().runInBackground; }
void Application::SetRunInBackground(bool value) { Facts().runInBackground = value; }
int Application::targetFrameRate() { return Facts().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Facts().targetFrameRate = fps; }
int Application::backgroundLoadingPriority() { return Facts().backgroundLoadingPriority; }
void Application::SetBackgroundLoadingPriority(int priority) { Facts().backgroundLoadingPriority = priority; }
void Application::OpenURL(const std::string& url) {
  LogInfo("Application.OpenURL: " + url);
  PlatformFacts& f = Facts();
  // Recorded before the callback runs, and also when no callback is set, so the list holds each
  // requested address either way.
  f.openedURLs.push_back(url);
  if (f.openURL) f.openURL(url);
}
void Application::Quit() {
  // Only a request, which isQuitRequested then reads back from the world; without a world it does
  // nothing.
  if (World* w = World::Current()) w->RequestQuit();
}

bool Application::isQuitRequested() {
  World* w = World::Current();
  return w && w->quitRequested();
}

int Screen::width() { return Facts().screenWidth; }
int Screen::height() { return Facts().screenHeight; }
float Screen::dpi() { return Facts().screenDpi; }
ScreenOrientation Screen::orientation() { return Facts().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { Facts().orientation = o; }
int Screen::sleepTimeout() { return Facts().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { Facts().sleepTimeout = value; }

const std::string& SystemInfo::deviceModel() { return Facts().deviceModel; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return Facts().deviceUniqueIdentifier; }

}  // namespace engine
