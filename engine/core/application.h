#pragma once
// Folders and platform facts of the running application.
#include <string>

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
};

// Resolves the folders: explicit values win, then QUORVAN_DATA_DIR, QUORVAN_ASSET_DIR and
// QUORVAN_RESOURCES_DIR, then the build's defaults (the user's data folder plus
// "quorvan-game" for persistent data).
Folders ResolveFolders(const Folders& explicitValues);

// Static views of the current world's facts, as the game reads them.
class Application {
 public:
  static RuntimePlatform platform();
  static bool isEditor();
  static SystemLanguage systemLanguage();
  static NetworkReachability internetReachability();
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
  static void Quit();
  static bool isQuitRequested();
  // Hands the address to the system browser (the host names the page; nothing is fetched).
  static void OpenURL(const std::string& url);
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
