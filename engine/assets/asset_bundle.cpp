/*
 * Opens zip archives as asset bundles, makes their assets on demand and keeps each made asset for
 * later loads. Open checks the archive and its manifest, and Register then enters the bundle in a
 * process-wide list where names are unique and template references are looked up. LoadAssetObject
 * reads an entry's bytes, turns them into an asset and stores it in loaded_; Preload does the same
 * work ahead of time on a worker. A bundle's mutex_ guards its archive handle and loaded_, while
 * the registry has a mutex of its own. Pictures are read late, through a reader that can reopen
 * the archive after an unload.
 */
#include "engine/assets/asset_bundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <utility>

#include "engine/core/bounded_json.h"
#include "engine/assets/asset_factory.h"
#include "engine/media/picture_cache.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "engine/assets/resources.h"
#include "engine/templates/template.h"

namespace engine {
namespace {

// The list holds weak pointers, so being registered does not keep a bundle alive; expired entries
// are swept out by Register and Unload. Orphans are strong pointers and stay until
// ReleaseUnusedAssets finds no other user. The mutex guards both lists.
struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<AssetBundle>> bundles;  // in the order they were loaded
  // Assets taken from bundles unloaded without their objects: kept until unused.
  std::vector<std::shared_ptr<Asset>> orphans;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts are needed since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The bundle name that stands for the read-only resources in a template's asset reference.
constexpr std::string_view kResourcesBundle = "resources";

// Turns a template's bundle and asset name into an object. A loaded bundle is asked first; only
// when there is none does the name "resources" lead to the read-only resources.
std::shared_ptr<Asset> Resolve(std::string_view bundle, std::string_view name, std::type_index wanted) {
  auto b = AssetBundle::FindLoaded(bundle);
  // "resources/<path>": a read-only resource, for templates shown before any bundle is loaded
  // (no bundle takes that name).
  if (!b && bundle == kResourcesBundle) {
    // Only a wanted sprite names its kind; for other types the kind is left open.
    auto asset = Resources::LoadObject(
        name, wanted == std::type_index(typeid(Sprite)) ? std::optional(AssetKind::Sprite) : std::nullopt);
    if (wanted == std::type_index(typeid(Texture)) || wanted == std::type_index(typeid(Texture2D)))
      if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset)) return sprite->texture();
    return asset;
  }
  if (!b) return nullptr;
  auto asset = b->LoadAssetObject(name);
  // A texture wanted from a sprite entry: the sprite's texture.
  if (wanted == std::type_index(typeid(Texture)) || wanted == std::type_index(typeid(Texture2D))) {
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset)) return sprite->texture();
  }
  return asset;
}

// Initialising this constant installs the resolver during static initialisation, so no start-up
// code has to call it; the comma expression merely supplies the value true.
const bool kResolverInstalled = (AssetBundle::InstallAssetResolver(), true);

}  // namespace

// Discarding closes the archive without writing anything. Unload sets zip_ to null after doing so,
// which keeps the handle from being closed twice.
AssetBundle::~AssetBundle() {
  if (zip_) zip_discard(zip_);
}

// Gives a checked bundle that is not yet registered, so ReadPicture can also use it for a private
// second copy. Each failure is logged and, if asked for, handed back in `error`.
std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AssetBundle> {
    LogFault(FaultKind::Program, "AssetBundle", "Asset bundle " + path + " " + why);
    if (error) *error = std::move(why);
    return nullptr;
  };
  // The archive library opens what it is given and waits on a FIFO.
  if (!files::IsRegularFile(path)) {
    std::error_code ec;
    return fail(std::filesystem::exists(path, ec) ? "cannot be opened: it is not a regular file"
                                                  : "cannot be opened: it does not exist");
  }
  int zerr = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, zerr);
    std::string why = std::string("cannot be opened: ") + zip_error_strerror(&e);
    zip_error_fini(&e);
    return fail(why);
  }
  // From here the bundle owns the handle, so each later failure return closes the archive through
  // the destructor.
  std::shared_ptr<AssetBundle> b(new AssetBundle());
  b->self_ = b;
  b->zip_ = z;
  b->path_ = path;
  std::error_code ec;
  // Needed before the first ReadEntry, which measures the declared packed sizes against it.
  b->fileSize_ = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot be opened: " + ec.message());
  // The manifest cannot list itself, so an entry is made up for it; ReadEntry uses only its file
  // name.
  BundleEntry manifestEntry{"", AssetKind::Settings, BundleManifest::kEntryName, {}};
  std::string text, why;
  if (!b->ReadEntry(manifestEntry, text, &why, kMaxManifestBytes)) return fail("has no readable manifest: " + why);
  Json doc = ParseJsonBounded(text, &why);
  auto manifest = doc.is_discarded() ? std::nullopt : BundleManifest::FromJson(doc, &why);
  if (!manifest) return fail("has a broken manifest" + (why.empty() ? "" : ": " + why));
  b->manifest_ = std::move(*manifest);
  for (size_t i = 0; i < b->manifest_.assets.size(); ++i) {
    const auto& a = b->manifest_.assets[i];
    // A file the manifest names but the archive lacks fails the whole bundle now, not at some
    // later load.
    if (zip_name_locate(z, a.file.c_str(), 0) < 0)
      return fail("lacks the file " + a.file + " of asset \"" + a.name + "\"");
    // With duplicate names emplace keeps the first index, so Find gives the earlier asset.
    b->index_.emplace(a.name, i);
  }
  return b;
}

// Search and insertion share one lock, so two bundles of the same name cannot both get in. Names
// are compared with their case here, unlike the fallback in FindLoaded.
bool AssetBundle::Register(const std::shared_ptr<AssetBundle>& bundle) {
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Sweeping first frees the names of bundles that were destroyed without an Unload.
  std::erase_if(r.bundles, [](const std::weak_ptr<AssetBundle>& w) { return w.expired(); });
  for (const auto& w : r.bundles) {
    if (auto other = w.lock(); other && other->name() == bundle->name()) {
      LogFault(FaultKind::Program, "AssetBundle",
               "Asset bundle " + bundle->path() + " cannot be loaded: the bundle \"" + bundle->name() +
                   "\" is loaded already");
      return false;
    }
  }
  r.bundles.push_back(bundle);
  return true;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  std::shared_ptr<AssetBundle> b;
  try {
    b = Open(path);
  } catch (const std::bad_alloc&) {
    LogFault(FaultKind::Program, "AssetBundle", "Asset bundle " + path + " cannot be opened: out of memory");
    return nullptr;
  }
  // A bundle refused by Register is dropped here, and its destructor closes the archive.
  if (!b || !Register(b)) return nullptr;
  return b;
}

// The archive is opened and checked on a worker, but registered in Finish on the main thread. The
// request is shared by the job and the posted step, so it lives until it completes even if the
// caller lets go of it.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>(path);
  // Whatever fails on the way still completes the request, so its waiter always hears back.
  auto finish = [request](std::shared_ptr<AssetBundle> opened, std::string error) {
    MainThread::Post([request, opened = std::move(opened), error = std::move(error)]() mutable {
      request->Finish(std::move(opened), std::move(error));
    });
  };
  auto failed = [&](const char* what) {
    const std::string why = std::string("cannot be opened: ") + what;
    LogFault(FaultKind::Program, "AssetBundle", "Asset bundle " + path + " " + why);
    return why;
  };
  try {
    WorkerPool::Instance().Run([request, finish] {
      std::shared_ptr<AssetBundle> opened;
      std::string error;
      try {
        // An ordinary failure has been logged by Open, which also filled `error`; only the
        // exceptions below must do both themselves.
        opened = Open(request->path(), &error);
      } catch (const std::bad_alloc&) {
        opened.reset();
        error = "cannot be opened: out of memory";
        LogFault(FaultKind::Program, "AssetBundle", "Asset bundle " + request->path() + " " + error);
      } catch (const std::exception& ex) {
        opened.reset();
        error = "cannot be opened: " + std::string(ex.what());
        LogFault(FaultKind::Program, "AssetBundle", "Asset bundle " + request->path() + " " + error);
      }
      finish(std::move(opened), std::move(error));
    });
  } catch (const std::exception& ex) {
    // No worker could take the job (no thread or no memory left for one).
    finish(nullptr, failed(ex.what()));
  }
  return request;
}

void AssetBundleCreateRequest::Finish(std::shared_ptr<AssetBundle> opened, std::string error) {
  if (opened && !AssetBundle::Register(opened)) {
    opened.reset();
    error = "a bundle of the same name is loaded already";
  }
  // A request that ends without a bundle must carry some reason, so an empty one is replaced.
  if (!opened && error.empty()) error = "cannot be opened";
  bundle_ = std::move(opened);
  error_ = std::move(error);
  Complete();
}

bool AssetBundle::isLoaded() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return zip_ != nullptr;
}

// The index answers exact names; otherwise the manifest is searched without regard to case and its
// first match wins. With "Icon" and "icon" listed in that order, "icon" finds its own entry and
// "ICON" finds "Icon". No lock is needed, since Open fills both tables before it hands the bundle
// out.
const BundleEntry* AssetBundle::Find(std::string_view assetName) const {
  auto it = index_.find(std::string(assetName));
  if (it != index_.end()) return &manifest_.assets[it->second];
  for (const auto& a : manifest_.assets)
    if (EqualsIgnoreCase(a.name, assetName)) return &a;
  return nullptr;
}

// False after an unload, although the manifest, and so GetAllAssetNames, still knows the name.
bool AssetBundle::Contains(std::string_view assetName) const { return isLoaded() && Find(assetName) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& a : manifest_.assets) names.push_back(a.name);
  return names;
}

std::vector<std::string> AssetBundle::GetAllAssetNames(AssetKind kind) const {
  std::vector<std::string> names;
  for (const auto& a : manifest_.assets)
    if (a.kind == kind) names.push_back(a.name);
  return names;
}

namespace {
bool Readable(const BundleEntry& e) {
  auto it = e.meta.find("readable");
  // A missing flag or one that is not a boolean counts as not readable; the value is fetched only
  // once its type is known.
  return e.kind == AssetKind::Sprite && it != e.meta.end() && it->is_boolean() && it->get<bool>();
}
}  // namespace

std::vector<std::string> AssetBundle::GetReadablePictureNames() const {
  std::vector<std::string> names;
  for (const auto& a : manifest_.assets)
    if (Readable(a)) names.push_back(a.name);
  return names;
}

// Reads a whole entry, or fails with `out` emptied if the reading itself went wrong. Callers hold
// mutex_ or own a bundle no one else has yet, because the archive handle must not be used by two
// threads at once. Running out of memory is thrown on, not returned as false.
bool AssetBundle::ReadEntry(const BundleEntry& entry, std::string& out, std::string* error, uint64_t limit) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!zip_) return fail("bundle is unloaded");
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip_, entry.file.c_str(), 0, &st) != 0) return fail(entry.file + ": " + zip_strerror(zip_));
  if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
    return fail(entry.file + ": its size is unknown");
  // Declared sizes come from the archive itself: they must fit in the real file, match what
  // the compression can give and stay within the bound before any memory is taken for them.
  constexpr uint64_t kMaxDeflateRatio = 1032;
  const bool stored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
  // This has to come before the ratio test: with comp_size held to the real file size, the
  // multiplication there cannot overflow.
  if (st.comp_size > fileSize_)
    return fail(entry.file + " declares " + std::to_string(st.comp_size) + " packed bytes in an archive of " +
                std::to_string(fileSize_));
  // A stored entry must have equal sizes; a packed one may grow only so far. For 100 packed bytes
  // the most accepted is 100 * 1032 + 64 = 103264 bytes.
  if (stored ? st.size != st.comp_size : st.size > st.comp_size * kMaxDeflateRatio + 64)
    return fail(entry.file + " declares " + std::to_string(st.size) + " bytes from " + std::to_string(st.comp_size) +
                " packed bytes");
  if (st.size > limit)
    return fail(entry.file + " declares " + std::to_string(st.size) + " bytes, more than the bound of " +
                std::to_string(limit));
  zip_file_t* f = zip_fopen(zip_, entry.file.c_str(), 0);
  if (!f) return fail(entry.file + ": " + zip_strerror(zip_));
  try {
    out.assign(st.size, '\0');
  } catch (const std::bad_alloc&) {
    // Memory, not the entry: the caller says so (a picture is decoded again when drawn again).
    zip_fclose(f);
    throw;
  }
  // An empty entry skips this read and counts as 0 bytes, which matches its size; the probe below
  // still runs.
  zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
  std::string why;
  if (got < 0) why = zip_file_strerror(f);
  else if (static_cast<zip_uint64_t>(got) != st.size)
    why = "holds " + std::to_string(got) + " of its " + std::to_string(st.size) + " bytes";
  // A further read reports a checksum mismatch at the end of the entry.
  char probe;
  if (why.empty()) {
    const zip_int64_t more = zip_fread(f, &probe, 1);
    if (more < 0) why = zip_file_strerror(f);
    else if (more > 0) why = "holds more than its " + std::to_string(st.size) + " bytes";
  }
  zip_fclose(f);
  if (!why.empty()) {
    out.clear();
    return fail(entry.file + ": " + why);
  }
  return true;
}

// Takes at most `count` bytes, so the declared size does not matter and is not looked at. A
// shorter entry is no failure: 10 bytes with a count of 64 give an `out` of 10.
bool AssetBundle::ReadEntryHead(const BundleEntry& entry, std::string& out, size_t count, std::string* error) {
  if (!zip_) {
    if (error) *error = "bundle is unloaded";
    return false;
  }
  zip_file_t* f = zip_fopen(zip_, entry.file.c_str(), 0);
  if (!f) {
    if (error) *error = entry.file + ": " + zip_strerror(zip_);
    return false;
  }
  out.assign(count, '\0');
  const zip_int64_t got = zip_fread(f, out.data(), count);
  if (got < 0 && error) *error = entry.file + ": " + zip_file_strerror(f);
  zip_fclose(f);
  if (got < 0) return false;
  out.resize(static_cast<size_t>(got));
  return true;
}

// Lets a sprite that outlives its bundle still get its picture: when the bundle is gone or
// unloaded, the archive is opened again from its path for this one read and never registered.
bool AssetBundle::ReadPicture(const std::weak_ptr<AssetBundle>& bundle, const std::string& path,
                              const BundleEntry& entry, std::string& out, std::string* error) {
  const uint64_t limit = asset_factory::MaxBytesOf(AssetKind::Sprite);
  if (auto b = bundle.lock()) {
    // The handle is tested and used under one lock, so an Unload cannot close it in between.
    std::lock_guard<std::recursive_mutex> lock(b->mutex_);
    if (b->zip_) return b->ReadEntry(entry, out, error, limit);
  }
  std::string why;
  auto again = Open(path, &why);
  if (!again) {
    if (error) *error = "its bundle is unloaded and cannot be opened again: " + why;
    return false;
  }
  return again->ReadEntry(entry, out, error, limit);
}

bool AssetBundle::ReadSource(const BundleEntry& entry, std::string& bytes, std::string& why) {
  try {
    // For a sprite the first 64 bytes are enough here, as the picture itself comes later through
    // the reader that Make sets up.
    if (entry.kind == AssetKind::Sprite) return ReadEntryHead(entry, bytes, 64, &why);
    return ReadEntry(entry, bytes, &why, asset_factory::MaxBytesOf(entry.kind));
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    return false;
  }
}

// Uses the bytes already read and not the archive handle, so Preload can call it without holding
// mutex_.
std::shared_ptr<Asset> AssetBundle::Make(const BundleEntry& entry, std::string bytes, std::string& why) {
  try {
    if (entry.kind == AssetKind::Sprite) {
      // The reader has its own copies of the path and the entry, so it keeps working when the
      // bundle no longer exists.
      auto read = [bundle = self_, path = path_, entry](std::string& out, std::string* error) {
        return ReadPicture(bundle, path, entry, out, error);
      };
      return asset_factory::MakeSprite(entry.name, name(), bytes, entry.meta, std::move(read), &why);
    }
    return asset_factory::Make(entry.kind, entry.name, std::move(bytes), entry.meta, &why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    return nullptr;
  }
}

// The lock is held from the lookup to the insertion, so two threads asking for one name get the
// same object. Failures are not remembered: the next call reads and reports again.
std::shared_ptr<Asset> AssetBundle::LoadAssetObject(std::string_view assetName) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!zip_) return nullptr;
  const BundleEntry* entry = Find(assetName);
  if (!entry) return nullptr;
  // The key is the manifest's spelling, not the caller's, so requests that differ only in case
  // share one asset.
  if (auto it = loaded_.find(entry->name); it != loaded_.end()) return it->second;
  std::string bytes, why;
  const bool readable = ReadSource(*entry, bytes, why);
  std::shared_ptr<Asset> asset = readable ? Make(*entry, std::move(bytes), why) : nullptr;
  if (!readable) {
    LogFault(FaultKind::Program, "AssetBundle",
             "Asset \"" + entry->name + "\" of bundle \"" + name() + "\" cannot be read: " + why);
    return nullptr;
  }
  if (!asset) {
    LogFault(FaultKind::Program, "AssetBundle",
             "Asset \"" + entry->name + "\" of bundle \"" + name() + "\" is not a readable " +
                 AssetKindName(entry->kind) + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  if (asset->name().empty()) asset->SetName(entry->name);
  loaded_.emplace(entry->name, asset);
  return asset;
}

namespace {

// Null for a missing asset, for one that is not a sprite and for a sprite without a texture.
std::shared_ptr<Picture> PictureOf(const std::shared_ptr<Asset>& asset) {
  auto sprite = std::dynamic_pointer_cast<Sprite>(asset);
  return sprite && sprite->texture() ? sprite->texture()->picture() : nullptr;
}

// Waits for several parts of a preload and then runs `ready` once, on the main thread.
struct Countdown {
  // Starts at 1 for the code that hands out the parts, so parts that finish during the setup
  // cannot run `ready` early. Two parts raise it to 3; their two calls and the owner's own Done
  // bring it to 0.
  int left = 1;
  std::function<void()> ready;
  static std::function<void()> Part(const std::shared_ptr<Countdown>& c) {
    ++c->left;
    return [c] { c->Done(); };
  }
  void Done() {
    // The callback is taken out before it runs, so a later Done cannot run it again.
    if (--left == 0 && ready) std::exchange(ready, nullptr)();
  }
};

}  // namespace

void AssetBundle::PreloadPictures(const std::shared_ptr<AssetBundle>& bundle, std::vector<std::string> names,
                                  std::function<void()> ready) {
  std::vector<std::shared_ptr<Picture>> pictures;
  if (bundle)
    for (const std::string& wanted : names) {
      const BundleEntry* entry = bundle->Find(wanted);
      // Unknown names and assets of other kinds are skipped; with nothing left, or no bundle at
      // all, `ready` still goes to the cache with an empty list.
      if (!entry || entry->kind != AssetKind::Sprite) continue;
      if (auto picture = PictureOf(bundle->LoadAssetObject(entry->name))) pictures.push_back(std::move(picture));
    }
  PictureCache::Instance().Prefetch(pictures, std::move(ready));
}

// Walks the template's whole JSON for "asset" references, groups them by bundle and preloads each
// group; `ready` waits for all the groups.
void AssetBundle::PreloadPicturesOf(const Template& tmpl, std::function<void()> ready) {
  std::vector<std::pair<std::string, std::vector<std::string>>> byBundle;
  // A lambda cannot name itself, so it receives itself as `self` to recurse.
  auto visit = [&](auto&& self, const Json& v) -> void {
    if (v.is_array()) {
      for (const Json& e : v) self(self, e);
      return;
    }
    if (!v.is_object()) return;
    if (auto it = v.find("asset"); it != v.end() && it->is_string()) {
      const std::string& ref = it->get_ref<const std::string&>();
      // The first slash parts bundle and asset: "ui/icons/a" gives the bundle "ui" and the asset
      // "icons/a". A reference without a slash is passed over.
      if (const size_t slash = ref.find('/'); slash != std::string::npos) {
        const std::string bundle = ref.substr(0, slash);
        auto group = std::find_if(byBundle.begin(), byBundle.end(), [&](const auto& g) { return g.first == bundle; });
        if (group == byBundle.end()) group = byBundle.insert(byBundle.end(), {bundle, {}});
        group->second.push_back(ref.substr(slash + 1));
      }
      return;
    }
    for (const auto& [key, e] : v.items()) self(self, e);
  };
  visit(visit, tmpl.json());
  auto countdown = std::make_shared<Countdown>();
  countdown->ready = std::move(ready);
  for (auto& [bundle, names] : byBundle)
    PreloadPictures(FindLoaded(bundle), std::move(names), Countdown::Part(countdown));
  // Gives up the starting count. For a template without references this is what runs `ready`,
  // inside the call.
  countdown->Done();
}

// Works in two stages: a worker makes the assets, except sprites not marked readable, and the main
// thread then loads those sprites and prefetches their pictures. `ready` runs after the second
// stage.
void AssetBundle::Preload(const std::shared_ptr<AssetBundle>& bundle, std::vector<std::string> names,
                          std::function<void()> ready) {
  auto countdown = std::make_shared<Countdown>();
  countdown->ready = std::move(ready);
  if (bundle) {
    // What is made already needs no worker: a bundle read before answers inside the call.
    std::lock_guard<std::recursive_mutex> lock(bundle->mutex_);
    std::erase_if(names, [&](const std::string& n) {
      const BundleEntry* entry = bundle->Find(n);
      return !entry || bundle->loaded_.contains(entry->name);
    });
  }
  if (!bundle || names.empty()) return countdown->Done();
  auto pictures = Countdown::Part(countdown);
  // The job holds the bundle weakly, so a waiting preload does not keep it alive. It also takes
  // its own copy of `pictures`, which leaves the outer one usable if no worker can be had.
  auto job = [weak = std::weak_ptr<AssetBundle>(bundle), names, pictures]() mutable {
    std::vector<std::string> sprites;
    if (auto b = weak.lock())
      for (const std::string& wanted : names) {
        const BundleEntry* entry = b->Find(wanted);
        std::string bytes, why;
        {
          // Locked anew for each name, so a load or an Unload on another thread need not wait for
          // the whole list.
          std::lock_guard<std::recursive_mutex> lock(b->mutex_);
          if (!b->zip_) break;
          if (!entry || b->loaded_.contains(entry->name)) continue;
          if (entry->kind == AssetKind::Sprite && !Readable(*entry)) {
            // Only the name is noted; PreloadPictures makes the sprite on the main thread.
            sprites.push_back(entry->name);
            continue;
          }
          if (!b->ReadSource(*entry, bytes, why)) continue;
        }
        // The making (a template's parse, a picture's decoding for the reads) holds no lock:
        // the main thread may load meanwhile. What cannot be made is left for the main
        // thread's load, which says why.
        std::shared_ptr<Asset> asset = b->Make(*entry, std::move(bytes), why);
        if (!asset) continue;
        if (asset->name().empty()) asset->SetName(entry->name);
        if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset); sprite && sprite->texture())
          sprite->texture()->DecodeForReads();
        std::lock_guard<std::recursive_mutex> lock(b->mutex_);
        // The lock was open while the asset was made, so the archive may have been unloaded since,
        // and then the asset is dropped. If another thread loaded the name first, emplace keeps
        // that object and callers go on sharing it.
        if (b->zip_) b->loaded_.emplace(entry->name, std::move(asset));
      }
    // Posted even when the bundle has gone: PreloadPictures then gets null and still completes its
    // part, so `ready` is not lost.
    MainThread::Post([weak, sprites = std::move(sprites), pictures = std::move(pictures)]() mutable {
      PreloadPictures(weak.lock(), std::move(sprites), std::move(pictures));
    });
  };
  try {
    WorkerPool::Instance().Run(std::move(job));
  } catch (const std::exception&) {
    // No worker: the assets are made when first loaded, as without a preload.
    pictures();
  }
  countdown->Done();
}

int AssetBundle::ReleasePictures() const { return PictureCache::Instance().ReleaseGroup(name()); }

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<Asset>> all;
  for (const auto& a : manifest_.assets)
    if (auto asset = LoadAssetObject(a.name)) all.push_back(std::move(asset));
  return all;
}

// Closes the archive and frees the bundle's name; a second call does nothing. With true the bundle
// just lets go of its assets, and those in use elsewhere live on through their other owners; with
// false they move to the orphans.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  std::unordered_map<std::string, std::shared_ptr<Asset>> assets;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!zip_) return;
    zip_discard(zip_);
    zip_ = nullptr;
    // Swapped into a local declared before both locks, so assets that end here are destroyed after
    // the locks are released.
    assets.swap(loaded_);
  }
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::erase_if(r.bundles, [this](const std::weak_ptr<AssetBundle>& w) {
    auto b = w.lock();
    return !b || b.get() == this;
  });
  if (!unloadAllLoadedObjects)
    for (auto& [n, a] : assets) r.orphans.push_back(std::move(a));
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view name) {
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // An exact name in any bundle beats a match that differs in case; among the latter the one
  // loaded first wins.
  for (const auto& w : r.bundles)
    if (auto b = w.lock(); b && b->name() == name) return b;
  for (const auto& w : r.bundles)
    if (auto b = w.lock(); b && EqualsIgnoreCase(b->name(), name)) return b;
  return nullptr;
}

// Returns strong pointers, so callers can go through the bundles without the registry's lock.
// Unload takes that lock itself and would block for good if it were called with the lock held.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (const auto& w : r.bundles)
    if (auto b = w.lock()) out.push_back(std::move(b));
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

int AssetBundle::ReleaseUnusedAssets() {
  int released = 0;
  for (auto& b : GetAllLoadedAssetBundles()) {
    std::lock_guard<std::recursive_mutex> lock(b->mutex_);
    // A use count of 1 means that only loaded_ holds the asset; the next load of its name makes it
    // anew.
    released += static_cast<int>(std::erase_if(b->loaded_, [](const auto& kv) { return kv.second.use_count() == 1; }));
  }
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  released += static_cast<int>(std::erase_if(r.orphans, [](const auto& a) { return a.use_count() == 1; }));
  return released;
}

void AssetBundle::InstallAssetResolver() {
  SetAssetResolver(Resolve);
  SetAssetListing([](std::string_view bundle, std::string_view name) {
    // A bundle that is not loaded lists nothing, so the answer is false.
    auto b = FindLoaded(bundle);
    return b && b->Contains(name);
  });
}

}  // namespace engine
