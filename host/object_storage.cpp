/*
 * Answers cloud-storage requests from memory or a local folder, one at a time on a worker thread.
 * A head, get or put is logged on the caller's thread, queued as a job and run by Loop; the job
 * asks Refusal whether it may go on and ends by calling done. mutex_ guards the state both threads
 * use and is released while a job runs. Configuration and credentials are checked when the job
 * runs, not when it is queued.
 */
#include "host/object_storage.h"

#include <chrono>
#include <fstream>

#include "engine/core/files.h"

namespace host {
namespace {

// The stored objects are the game's zipped archives.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  return engine::files::ReadAll(path, engine::files::kMaxArchiveBytes);
}

// Writes beside the target and renames over it, so a reader sees the old file or the new.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const auto temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The block above has closed the stream by now, which Windows needs before a rename. On failure
  // the ".part" file is removed and the old target stays.
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

std::string Name(const std::string& bucket, const std::string& key) { return bucket + "/" + key; }

// Names that stay inside the storage folder.
bool Storable(const std::string& bucket, const std::string& key) {
  // A leading slash is refused because joining an absolute path to folder_ would drop folder_. The
  // ".." test is a plain text search, so "a..b" fails too. A key such as "saves/p1.zip" may
  // contain slashes, a bucket may not.
  auto safe = [](const std::string& s) { return !s.empty() && s.find("..") == std::string::npos && s.front() != '/'; };
  return safe(bucket) && safe(key) && bucket.find('/') == std::string::npos;
}

}  // namespace

// The thread starts before the members declared after thread_ are built. Until a job arrives, Loop
// uses only members declared earlier, so keep mutex_, the condition variables, jobs_ and the two
// flags above thread_.
ObjectStorage::ObjectStorage() : thread_([this] { Loop(); }) {
  clock_ = [] {
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  };
}

// Loop returns only when jobs_ is empty, so queued operations still run and answer before join
// returns. This must not run inside a callback, as the thread would then join itself.
ObjectStorage::~ObjectStorage() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ObjectStorage::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void ObjectStorage::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping with nothing left
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // busy_ covers the time when a job has left jobs_ but not finished; without it WaitIdle could
    // return early. The lock is dropped next because jobs call functions that take mutex_
    // themselves.
    busy_ = true;
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

// Must not be called from a done or progress callback: busy_ is true there, so the wait would
// never end.
void ObjectStorage::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void ObjectStorage::Configure(const Config& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
  calls_.push_back({"configure", {}, {}, config.region});
}

void ObjectStorage::SetCredentials(const StorageCredentials& credentials) {
  std::lock_guard lock(mutex_);
  credentials_ = credentials;
  calls_.push_back({"credentials", {}, {}, {}});
}

// Scripted failures come before the configuration check, and each is used up by one operation.
// With failures queued for "put" and then "", a get takes the second and leaves the first for the
// next put.
std::optional<StorageResult> ObjectStorage::Refusal(const std::string& operation) {
  std::lock_guard lock(mutex_);
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->first.empty() || it->first == operation) {
      StorageResult r = it->second;
      failures_.erase(it);
      return r;
    }
  }
  if (!config_) return StorageResult::Client(10000, "the client is not configured");
  const auto& c = credentials_;
  // The expiry second itself is already too late: expireTime 100 is refused when the clock reads
  // 100.
  if (!c || c->secretId.empty() || c->secretKey.empty() || c->token.empty() || c->expireTime <= clock_())
    return StorageResult::Server(403, "AccessDenied", "the request's credentials are missing or expired");
  return std::nullopt;
}

std::filesystem::path ObjectStorage::FileOf(const std::string& bucket, const std::string& key) const {
  return folder_ / bucket / key;
}

void ObjectStorage::HeadObject(const std::string& bucket, const std::string& key, Done done) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({"head", bucket, key, {}});
  }
  Enqueue([this, bucket, key, done = std::move(done)] {
    StorageResult r = Refusal("head").value_or(
        Object(bucket, key) ? StorageResult::Ok() : StorageResult::Server(404, "NoSuchKey", "no such object"));
    if (done) done(r);
  });
}

void ObjectStorage::GetObject(const std::string& bucket, const std::string& key, const std::string& localDir,
                              const std::string& localFileName, Progress progress, Done done) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({"get", bucket, key, {}});
  }
  Enqueue([=, this, progress = std::move(progress), done = std::move(done)] {
    StorageResult r;
    if (auto refused = Refusal("get")) r = *refused;
    else if (auto bytes = Object(bucket, key)) {
      const auto size = static_cast<int64_t>(bytes->size());
      // The halfway report rounds down: 5 bytes give (2, 5), then (5, 5) once the file is in
      // place.
      if (progress) progress(size / 2, size);
      if (WriteWhole(std::filesystem::path(localDir) / localFileName, *bytes)) {
        if (progress) progress(size, size);
        r = StorageResult::Ok();
      } else {
        r = StorageResult::Client(10002, "the local file cannot be written");
      }
    } else {
      // A key nobody wrote yet (a new player's record) is an answer, not a fault of the service.
      r = StorageResult::NotSuccessful(404, "no such object");
    }
    if (done) done(r);
  });
}

void ObjectStorage::PutObject(const std::string& bucket, const std::string& key, const std::string& srcPath,
                              Progress progress, Done done) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({"put", bucket, key, {}});
  }
  Enqueue([=, this, progress = std::move(progress), done = std::move(done)] {
    StorageResult r;
    if (auto refused = Refusal("put")) r = *refused;
    else if (auto bytes = ReadFile(srcPath)) {
      const auto size = static_cast<int64_t>(bytes->size());
      if (progress) progress(size, size);
      SetObject(bucket, key, std::move(*bytes));
      r = StorageResult::Ok();
    } else {
      r = StorageResult::Client(10001, "the source file cannot be read");
    }
    if (done) done(r);
  });
}

// Objects are not moved between the two stores. Those in memory are hidden while a folder is set
// and return when it is set to "" again.
void ObjectStorage::SetFolder(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

void ObjectStorage::SetObject(const std::string& bucket, const std::string& key, std::string bytes) {
  std::lock_guard lock(mutex_);
  if (folder_.empty()) objects_[Name(bucket, key)] = std::move(bytes);
  else if (Storable(bucket, key)) WriteWhole(FileOf(bucket, key), bytes);
}

std::optional<std::string> ObjectStorage::Object(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (!folder_.empty()) return Storable(bucket, key) ? ReadFile(FileOf(bucket, key)) : std::nullopt;
  auto it = objects_.find(Name(bucket, key));
  return it == objects_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void ObjectStorage::FailNext(StorageResult result, std::string operation) {
  std::lock_guard lock(mutex_);
  failures_.emplace_back(std::move(operation), std::move(result));
}

// Refusal calls the clock with mutex_ held, so the function must not call back into this storage.
void ObjectStorage::SetClock(std::function<int64_t()> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

std::vector<ObjectStorage::Call> ObjectStorage::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::optional<StorageCredentials> ObjectStorage::Credentials() const {
  std::lock_guard lock(mutex_);
  return credentials_;
}

}  // namespace host
