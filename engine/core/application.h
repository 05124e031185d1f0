#pragma once
// Folders and platform facts of the running application.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, LinuxEditor, Android, IPhonePlayer, WebGLPlayer, WindowsEditor, OSXEditor };
enum class SystemLanguage {
  Unknown,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  English,
  German,
  Russian,
  French,
  Japanese,
  Korean,
  Spanish,
  Portuguese,
  Italian,
};
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct Folders {
  std::string persistentData;  // writable; settings and saves live here
  std::string assets;          // read-only; built bundles under a folder named after the platform
  std::string resources;       // read-only resources by path
  std::string temporaryCache;
};

// The facts the application layer tells the game; the host and tests set them.
struct PlatformFacts {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  bool isEditor = false;
  SystemLanguage systemLanguage = SystemLanguage::ChineseSimplified;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int screenWidth = 1080;
  int screenHeight = 2340;
  float screenDpi = 440.0f;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  std::string deviceModel = "Quorvan Desktop";
  std::string deviceUniqueIdentifier;
  std::string version = "1.0.0";
  std::string identifier = "com.quorvan.game";
  bool runInBackground = false;
  int sleepTimeout = -2;  // -2: the system's setting; -1: never sleep
  int targetFrameRate = -1;
  int backgroundLoadingPriority = 1;
  // How far the device's clock is off the true time, in seconds (a phone set wrong).
  int64_t clockOffsetSeconds = 0;
  // Every address the game asked the system to open, in order; the host shows each one.
  std::vector<std::string> openedURLs;
  std::function<void(const std::string&)> openURL;
};

// The user's data folder plus the game's own (DataLayout::kDefaultName): $XDG_DATA_HOME, else
// $HOME/.local/share, each only when it is an absolute path. Empty, with `why` saying what the
// environment lacks, when neither is; `ignored` says a relative $XDG_DATA_HOME that was passed
// over for $HOME (a relative one would move with the working folder).
std::string DefaultDataFolder(std::string* why = nullptr, std::string* ignored = nullptr);

// Resolves the folders: explicit values win, then QUORVAN_DATA_DIR, QUORVAN_ASSET_DIR and
// QUORVAN_RESOURCES_DIR, then the build's defaults (DefaultDataFolder for persistent data,
// which may be empty: then the world keeps its settings in memory).
Folders ResolveFolders(const Folders& explicitValues);

// Static views of the current world's facts, as the game reads them.
class Application {
 public:
  static RuntimePlatform platform();
  static bool isEditor();
  static SystemLanguage systemLanguage();
  static NetworkReachability internetReachability();
  // The device's clock: UTC Unix seconds as the device tells them (its offset included).
  static double deviceUtcSeconds();
  static const std::string& persistentDataPath();
  static const std::string& streamingAssetsPath();
  static const std::string& resourcesPath();
  static const std::string& temporaryCachePath();
  static const std::string& version();
  static const std::string& identifier();
  static bool runInBackground();
  static void SetRunInBackground(bool value);
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static int backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(int priority);
  // Hands the address to the system's opener (recorded in the facts; the host shows it).
  static void OpenURL(const std::string& url);
  static void Quit();
  static bool isQuitRequested();
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
};

class SystemInfo {
 public:
  static const std::string& deviceModel();
  static const std::string& deviceUniqueIdentifier();
};

}  // namespace engine
