#pragma once
// The cloud object-storage SDK on the phone: a client configuration, a temporary-credential
// provider, and head, get and put of objects by bucket and key. Objects live in memory, or
// under a folder when one is set. Every operation answers on the SDK's own thread (as the
// real SDK does), in the order started; a download replaces its file whole or not at all.
// Requests with empty or expired credentials get the server failure 403 "AccessDenied".
// Tests script failures and read the calls; nothing here logs a credential.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host {

struct StorageCredentials {
  std::string secretId, secretKey, token;
  int64_t startTime = 0;
  int64_t expireTime = 0;  // Unix seconds
};

struct StorageResult {
  enum class Kind { Success, NotSuccessful, ClientFailure, ServerFailure };
  Kind kind = Kind::Success;
  int httpCode = 200;     // HTTP status (successes, not-successful answers and server failures)
  int errorCode = 0;      // the client failure's number
  std::string errorText;  // the server failure's text code ("NoSuchKey", "AccessDenied")
  std::string message;

  static StorageResult Ok(int code = 200) { return {Kind::Success, code, 0, {}, {}}; }
  static StorageResult NotSuccessful(int code, std::string message) {
    return {Kind::NotSuccessful, code, 0, {}, std::move(message)};
  }
  static StorageResult Client(int errorCode, std::string message) {
    return {Kind::ClientFailure, 0, errorCode, {}, std::move(message)};
  }
  static StorageResult Server(int status, std::string code, std::string message) {
    return {Kind::ServerFailure, status, 0, std::move(code), std::move(message)};
  }
};

class ObjectStorage {
 public:
  using Done = std::function<void(const StorageResult&)>;
  using Progress = std::function<void(int64_t completed, int64_t total)>;
  struct Config {
    bool https = true;
    std::string region;
    bool debugLog = true;
  };
  struct Call {
    std::string operation;  // "configure", "credentials", "head", "get", "put"
    std::string bucket, key;
    std::string region;  // configure
  };

  ObjectStorage();
  ~ObjectStorage();
  ObjectStorage(const ObjectStorage&) = delete;
  ObjectStorage& operator=(const ObjectStorage&) = delete;

  void Configure(const Config& config);
  // Creates or updates the provider's credentials.
  void SetCredentials(const StorageCredentials& credentials);
  void HeadObject(const std::string& bucket, const std::string& key, Done done);
  void GetObject(const std::string& bucket, const std::string& key, const std::string& localDir,
                 const std::string& localFileName, Progress progress, Done done);
  void PutObject(const std::string& bucket, const std::string& key, const std::string& srcPath, Progress progress,
                 Done done);

  // ---- what tests and the desktop use ----
  // Keeps objects as files under `folder` ("" keeps them in memory).
  void SetFolder(std::filesystem::path folder);
  void SetObject(const std::string& bucket, const std::string& key, std::string bytes);
  std::optional<std::string> Object(const std::string& bucket, const std::string& key) const;
  // The next operation (of `operation`, or any when empty) answers `result` instead.
  void FailNext(StorageResult result, std::string operation = {});
  // The clock the expiry is checked against (default: the machine's UTC seconds).
  void SetClock(std::function<int64_t()> clock);
  std::vector<Call> Calls() const;
  // The credentials set last, if any.
  std::optional<StorageCredentials> Credentials() const;
  // Blocks until every started operation has answered.
  void WaitIdle();

 private:
  void Enqueue(std::function<void()> job);
  void Loop();
  std::optional<StorageResult> Refusal(const std::string& operation);
  std::filesystem::path FileOf(const std::string& bucket, const std::string& key) const;

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::optional<Config> config_;
  std::optional<StorageCredentials> credentials_;
  std::filesystem::path folder_;
  std::map<std::string, std::string> objects_;
  std::vector<std::pair<std::string, StorageResult>> failures_;
  std::function<int64_t()> clock_;
  std::vector<Call> calls_;
};

}  // namespace host
