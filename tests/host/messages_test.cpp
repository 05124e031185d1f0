// Messages from the Java side to scene objects: queued for the main thread, delivered
// in the next frame and in order, from any thread.
#include <atomic>
#include <map>
#include <thread>

#include "tests/host/probe.h"

namespace {

class MessagesTest : public HostTest {};

TEST_F(MessagesTest, MessagesFromWorkerThreadsArriveOnTheMainThreadInOrder) {
  auto& h = Install();
  auto* sdk = Receiver("Q_SDK");
  auto* native = Receiver("NativeCallBack");
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Even threads write to Q_SDK and odd ones to NativeCallBack. The text is "thread:index", so
      // "2:17" is message 17 of thread 2.
      for (int i = 0; i < kEach; ++i)
        host::SendToGame(t % 2 ? "NativeCallBack" : "Q_SDK", "Seq", std::to_string(t) + ":" + std::to_string(i));
    });
  std::atomic<bool> poolDone{false};
  engine::WorkerPool::Instance().Run([&] {
    host::SendToGame("Q_SDK", "AlertCallBack", "1");
    host::SendToGame("Q_SDK", "AlertCallBack", "2");
    poolDone = true;
  });
  // Joining the threads and draining the pool puts every message in the queue before the frame is
  // stepped; a late one would miss it and spoil the counts.
  for (auto& th : threads) th.join();
  engine::WorkerPool::Instance().WaitIdle();
  ASSERT_TRUE(poolDone);
  EXPECT_TRUE(sdk->got.empty() && native->got.empty()) << "nothing arrives before the next frame";

  int64_t frame = engine::Time::frameCount();
  world().Step();
  // Holds the index expected next from each thread. A thread not seen yet starts at 0, as
  // operator[] creates the missing entry with that value.
  std::map<int, int> next;
  size_t seq = 0;
  std::vector<std::string> alerts;
  for (auto* probe : {sdk, native})
    for (const auto& g : probe->got) {
      EXPECT_TRUE(g.onMainThread);
      EXPECT_EQ(g.frame, frame + 1);
      if (g.method == "AlertCallBack") {
        alerts.push_back(g.text);
        // Alert texts have no colon and must not reach the parsing below.
        continue;
      }
      ++seq;
      int t = std::stoi(g.text.substr(0, g.text.find(':')));
      int i = std::stoi(g.text.substr(g.text.find(':') + 1));
      EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
      next[t] = i + 1;
    }
  EXPECT_EQ(seq, size_t(kThreads * kEach));
  EXPECT_EQ(alerts, (std::vector<std::string>{"1", "2"}));
  // 4 threads with 200 messages each, plus the 2 from the pool, make 802.
  EXPECT_EQ(h.Messages().size(), size_t(kThreads * kEach + 2));
}

TEST_F(MessagesTest, AMessageForNoObjectOrNoMethodIsLoggedAndRecordedAsNotReceived) {
  auto& h = Install();
  Receiver("Q_SDK");
  // Starts before the sends and lasts over the step, so it catches the warnings at whichever point
  // they are written.
  engine::LogCapture log;
  host::SendToGame("Nobody", "AlertCallBack", "1");
  host::SendToGame("Q_SDK", "NoSuchMethod", "1");
  host::SendToGame("Q_SDK", "AlertCallBack", "1");
  world().Step();
  auto m = h.Messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_FALSE(m[0].received);
  EXPECT_FALSE(m[1].received);
  EXPECT_TRUE(m[2].received);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Nobody"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "NoSuchMethod"));
}

TEST_F(MessagesTest, MessagesStillQueuedWhenTheWorldEndsAreDropped) {
  Install();
  // Queued but never stepped. Had it survived the restart, the new Q_SDK object would receive it
  // in the step below.
  host::SendToGame("Q_SDK", "AlertCallBack", "1");
  Restart();
  auto& h = Install();
  auto* sdk = Receiver("Q_SDK");
  world().Step();
  EXPECT_TRUE(sdk->got.empty());
  EXPECT_TRUE(h.Messages().empty());
}

}  // namespace
