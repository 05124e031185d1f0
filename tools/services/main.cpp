// quorvan-services: the loopback peers of the desktop game. Starts them, writes the settings
// file that points the game at them (development secrets, addresses, "caFile"), and serves
// until it is interrupted.
//
//   quorvan-services --settings-out FILE [--secrets FILE] [--time-offset SECONDS] [--holidays FILE]
//                    [--misbehave huge-declared|huge-streamed|redirect-http|redirect-loop|deep]
// --misbehave makes every https peer answer every request in that way (a check of the
// game's bounds on replies by hand).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/number_text.h"
#include "tools/services/service_host.h"

#ifndef QUORVAN_DEV_SECRETS_FILE
#define QUORVAN_DEV_SECRETS_FILE ""
#endif
#ifndef QUORVAN_HOLIDAYS_FILE
#define QUORVAN_HOLIDAYS_FILE ""
#endif

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: quorvan-services --settings-out FILE [--secrets FILE] [--time-offset SECONDS] [--holidays FILE]"
               " [--misbehave huge-declared|huge-streamed|redirect-http|redirect-loop|deep]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string secretsFile = QUORVAN_DEV_SECRETS_FILE;
  quorvan::services::PeerOptions options;
  options.holidaysFile = QUORVAN_HOLIDAYS_FILE;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--settings-out" && hasValue) out = argv[++i];
    else if (arg == "--secrets" && hasValue) secretsFile = argv[++i];
    else if (arg == "--holidays" && hasValue) options.holidaysFile = argv[++i];
    else if (arg == "--misbehave" && hasValue) {
      const auto mode = quorvan::services::MisbehaviourNamed(argv[++i]);
      if (!mode) return Usage();
      options.misbehave = *mode;
    } else if (arg == "--time-offset" && hasValue) {
      // The whole text is the number: "12abc" is refused, not read as 12.
      const auto seconds = Quorvan::Core::NumberText::Read<int64_t>(argv[++i]);
      if (!seconds) return Usage();
      options.timeOffsetSeconds = *seconds;
    } else return Usage();
  }
  if (out.empty()) return Usage();

  std::ifstream in(secretsFile, std::ios::binary);
  options.secrets = nlohmann::ordered_json::parse(in, nullptr, false);
  if (!options.secrets.is_object()) {
    std::fprintf(stderr, "quorvan-services: cannot read the settings file %s\n", secretsFile.c_str());
    return 1;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    quorvan::services::ServiceHost host(options);
    for (const auto& peer : quorvan::services::DefaultPeers()) host.Register(peer);
    host.Start();
    if (!host.WriteSettingsFile(out)) {
      std::fprintf(stderr, "quorvan-services: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf(
        "quorvan-services: serving on 127.0.0.1 (time %s, storage keys %s, real-name %s, SNTP %s); settings in %s\n",
        host.BaseUrl("time").c_str(), host.BaseUrl("cos").c_str(), host.BaseUrl("realname").c_str(),
        host.Sntp().Address().c_str(), out.c_str());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvan-services: %s\n", e.what());
    return 1;
  }
  std::printf("quorvan-services: stopped\n");
  return 0;
}
