// The HTTP client against a loopback server: the exact default header sets, time-outs,
// error statuses, the callback once on the main thread, a failing callback never sending
// its request again, and the client object going away when done.
#include "foundation/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/http_test_server.h"
#include "tests/support/temp_world.h"

namespace {

using Quorvan::Core::HttpClient;
using Quorvan::Core::HttpRet;
using testing_support::HttpTestServer;

class HttpClientTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void TearDown() override { HttpClient::SetTimeoutsForTests(0, 0); }
  // Runs frames until no "HttpClient" object is left (bounded, so a fault cannot hang; a busy
  // machine under the sanitizers may take long).
  bool RunUntilGone(double maxSeconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (std::chrono::steady_clock::now() < end) {
      world().Step();
      if (!engine::GameObject::Find("HttpClient")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  struct Calls {
    std::vector<HttpRet> results;
    std::vector<std::thread::id> threads;
    HttpClient::CallBack Record() {
      return [this](const HttpRet& r) {
        results.push_back(r);
        threads.push_back(std::this_thread::get_id());
      };
    }
  };
  HttpTestServer server_;
};

TEST_F(HttpClientTest, SendsTheExactHeaderSets) {
  struct Case {
    const char* label;
    bool post;
    std::optional<HttpClient::Headers> headers;
    std::vector<std::string> names;  // lower case, sorted
    HttpClient::Headers values;
    int timeout;
  };
  const std::vector<Case> cases = {
      {"get default",
       false,
       std::nullopt,
       {"accept", "content-type", "host"},
       {{"Content-Type", "application/json;charset=utf-8"}, {"Accept", "application/json"}},
       15},
      {"get none", false, HttpClient::Headers{}, {"host"}, {}, 15},
      {"get given", false, HttpClient::Headers{{"X-Token", "t"}}, {"host", "x-token"}, {{"X-Token", "t"}}, 15},
      {"post default",
       true,
       std::nullopt,
       {"content-length", "content-type", "host"},
       {{"Content-Type", "application/json"}},
       30},
      {"post given",
       true,
       HttpClient::Headers{{"Content-Type", "text/plain"}, {"X-Sign", "s"}},
       {"content-length", "content-type", "host", "x-sign"},
       {{"Content-Type", "text/plain"}, {"X-Sign", "s"}},
       30},
      {"post none", true, HttpClient::Headers{}, {"content-length", "host"}, {}, 30},
  };
  server_.On("/api", HttpTestServer::Reply(200, "{\"ok\":1}"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const size_t before = server_.RequestCount();
    Calls calls;
    HttpClient* client = c.post ? HttpClient::Post(server_.Url("/api"), "{\"a\":1}", calls.Record(), c.headers)
                                : HttpClient::Get(server_.Url("/api"), calls.Record(), c.headers);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->gameObject()->name(), "HttpClient");
    EXPECT_EQ(server_.RequestCount(), before);  // starts with the component, not in the call
    world().Step();
    ASSERT_NE(client->request(), nullptr);
    EXPECT_EQ(client->request()->timeout(), c.timeout);
    ASSERT_TRUE(RunUntilGone());

    ASSERT_EQ(calls.results.size(), 1u);
    const HttpRet& r = calls.results[0];
    EXPECT_TRUE(r.isOk());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.url, server_.Url("/api"));
    EXPECT_EQ(r.text(), "{\"ok\":1}");
    EXPECT_EQ(calls.threads[0], std::this_thread::get_id());

    ASSERT_EQ(server_.RequestCount(), before + 1);
    const auto seen = server_.Requests().back();
    EXPECT_EQ(seen.method, c.post ? "POST" : "GET");
    EXPECT_EQ(seen.HeaderNames(), c.names);
    for (const auto& [n, v] : c.values) EXPECT_EQ(seen.Header(n), v) << n;
    if (c.post) {
      EXPECT_EQ(seen.body, "{\"a\":1}");
    }
  }
}

TEST_F(HttpClientTest, ErrorStatusAndTimeOutAreFailures) {
  // The same contrast as 15 s against 30 s, scaled down: a slow server fails the GET only. The
  // margins are wide, so that a busy machine never lands either on the other side.
  HttpClient::SetTimeoutsForTests(1, 60);
  server_.On("/gone", HttpTestServer::Reply(404, "missing page"));
  server_.On("/slow", HttpTestServer::Reply(200, "late", 4.0));
  struct Case {
    const char* label;
    bool post;
    const char* path;
    int code;
    const char* msg;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"404", false, "/gone", -1, "HTTP/1.1 404 Not Found", ""},
      {"slow get", false, "/slow", -1, "Request timeout", ""},
      {"slow post", true, "/slow", 0, "", "late"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::LogCapture log;
    Calls calls;
    if (c.post) HttpClient::Post(server_.Url(c.path), "{}", calls.Record());
    else HttpClient::Get(server_.Url(c.path), calls.Record());
    ASSERT_TRUE(RunUntilGone());
    ASSERT_EQ(calls.results.size(), 1u);
    const HttpRet& r = calls.results[0];
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.isOk(), c.code == 0);
    EXPECT_EQ(r.msg, c.msg);
    EXPECT_EQ(r.text(), c.text);
    EXPECT_EQ(r.downloadHandler.has_value(), c.code == 0);
    if (c.code != 0) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                               std::string("==[EngineWebRequest IGet]==[") + server_.Url(c.path) + "] error:" + c.msg));
    }
  }
}

TEST_F(HttpClientTest, AFailingCallbackNeverSendsTheRequestAgain) {
  server_.On("/pay", HttpTestServer::Reply(200, "done"));
  for (const bool post : {true, false}) {
    SCOPED_TRACE(post ? "post" : "get");
    const size_t before = server_.RequestCount();
    engine::LogCapture log;
    int calls = 0;
    auto fails = [&](const HttpRet&) {
      ++calls;
      throw std::runtime_error("callback broke");
    };
    if (post) HttpClient::Post(server_.Url("/pay"), "{\"order\":1}", fails);
    else HttpClient::Get(server_.Url("/pay"), fails);
    ASSERT_TRUE(RunUntilGone());
    // Give a wrongly repeated request time to show up.
    for (int i = 0; i < 20; ++i) {
      world().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server_.RequestCount(), before + 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.HasFault(FaultKind::Program, "HttpClient", "callback broke"));
  }
}

TEST_F(HttpClientTest, WithoutACallbackTheObjectStillGoes) {
  server_.On("/ping", HttpTestServer::Reply(200, "pong"));
  HttpClient::Get(server_.Url("/ping"), nullptr);
  HttpClient::Post(server_.Url("/ping"), "x", nullptr);
  ASSERT_TRUE(RunUntilGone());
  EXPECT_EQ(server_.RequestCount(), 2u);
}

TEST_F(HttpClientTest, QueryStringsStayOutOfTheLog) {
  server_.On("/gone", HttpTestServer::Reply(404, ""));
  engine::LogCapture log;
  HttpClient::Get(server_.Url("/gone?token=s3cr3t"), nullptr);
  ASSERT_TRUE(RunUntilGone());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, server_.Url("/gone") + "?..."));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
}

}  // namespace
