// Web requests against a loopback server: the exact headers sent, bodies, statuses,
// time-outs, transport failures, and requests cancelled with their owner.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/web/web_request.h"
#include "support/http_test_server.h"
#include "support/temp_world.h"

namespace {

using engine::WebRequest;
using testing_support::HttpTestServer;

class WebRequestsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  // Runs frames until the request is done (a bound on wall time keeps a fault from hanging).
  bool RunUntilDone(const std::shared_ptr<WebRequest>& r, double maxSeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
      world().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return r->isDone();
  }
  HttpTestServer server_;
};

struct HeaderCase {
  const char* label;
  bool post;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> expectedNames;  // lower case, sorted
};

TEST_F(WebRequestsTest, SendsExactlyTheGivenHeadersAndBody) {
  const std::string big(3000, 'x');  // large enough for curl to ask "Expect: 100-continue"
  const std::string binary("a\0b\r\n{\"k\":1}", 12);
  const std::vector<HeaderCase> cases = {
      {"get-none", false, "", {}, {"host"}},
      {"get-json",
       false,
       "",
       {{"Content-Type", "application/json;charset=utf-8"}, {"Accept", "application/json"}},
       {"accept", "content-type", "host"}},
      {"get-custom", false, "", {{"X-Token", "t0k"}, {"Authorization", "Bearer 1"}}, {"authorization", "host", "x-token"}},
      {"post-none", true, binary, {}, {"content-length", "host"}},
      {"post-json", true, "{\"a\":1}", {{"Content-Type", "application/json"}}, {"content-length", "content-type", "host"}},
      {"post-big", true, big, {{"X-Sign", "abc"}}, {"content-length", "host", "x-sign"}},
  };
  server_.On("/echo", HttpTestServer::Reply(200, "ok"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const size_t before = server_.RequestCount();
    auto r = c.post ? WebRequest::Post(server_.Url("/echo"), c.body) : WebRequest::Get(server_.Url("/echo"));
    for (const auto& [n, v] : c.headers) r->SetRequestHeader(n, v);
    r->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    ASSERT_EQ(server_.RequestCount(), before + 1);
    const auto seen = server_.Requests().back();
    EXPECT_EQ(seen.method, c.post ? "POST" : "GET");
    EXPECT_EQ(seen.HeaderNames(), c.expectedNames);
    for (const auto& [n, v] : c.headers) EXPECT_EQ(seen.Header(n), v) << n;
    EXPECT_EQ(seen.body, c.body);
    if (c.post) {
      EXPECT_EQ(seen.Header("Content-Length"), std::to_string(c.body.size()));
    }
  }
}

TEST_F(WebRequestsTest, SuccessCarriesStatusTextAndHeadersOnTheMainThread) {
  auto reply = HttpTestServer::Reply(200, "{\"value\":\"\xE4\xBD\xA0\xE5\xA5\xBD\"}", 0, "application/json");
  reply.headers = {{"X-Reply", "7"}};
  server_.On("/data", reply);
  auto r = WebRequest::Get(server_.Url("/data"));
  std::thread::id completedOn;
  int calls = 0;
  r->OnCompleted([&](engine::AsyncOperation&) {
    completedOn = std::this_thread::get_id();
    ++calls;
  });
  r->SendWebRequest();
  EXPECT_FALSE(r->isDone());  // never before the caller gets control back
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completedOn, std::this_thread::get_id());
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_FALSE(r->isNetworkError());
  EXPECT_FALSE(r->isHttpError());
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), "{\"value\":\"\xE4\xBD\xA0\xE5\xA5\xBD\"}");
  EXPECT_EQ(r->GetResponseHeader("x-reply").value_or(""), "7");
}

TEST_F(WebRequestsTest, HttpErrorStatusIsAProtocolError) {
  server_.On("/gone", HttpTestServer::Reply(404, "missing page"));
  auto r = WebRequest::Get(server_.Url("/gone"));
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(r->result(), WebRequest::Result::ProtocolError);
  EXPECT_TRUE(r->isHttpError());
  EXPECT_FALSE(r->isNetworkError());
  EXPECT_EQ(r->responseCode(), 404);
  EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(r->text(), "missing page");
}

TEST_F(WebRequestsTest, TimeOutIsANetworkError) {
  server_.On("/slow", HttpTestServer::Reply(200, "late", 4.0));
  auto r = WebRequest::Get(server_.Url("/slow"));
  r->SetTimeout(1);
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "Request timeout");
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_EQ(r->text(), "");
}

TEST_F(WebRequestsTest, UnreachableHostIsANetworkErrorWithText) {
  int port;
  {
    HttpTestServer closed;
    port = closed.port();
  }
  auto r = WebRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/x", "{}");
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_FALSE(r->error().empty());
}

TEST_F(WebRequestsTest, RequestIsCancelledWithItsOwner) {
  server_.On("/slow", HttpTestServer::Reply(200, "late", 5.0));
  auto* owner = engine::GameObject::Create("HttpClient");
  auto r = WebRequest::Get(server_.Url("/slow"));
  bool called = false;
  r->OnCompleted([&](engine::AsyncOperation&) { called = true; });
  r->SendWebRequest(owner);
  for (int i = 0; i < 50 && server_.RequestCount() == 0; ++i) {
    world().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(server_.RequestCount(), 1u);
  engine::DestroyImmediate(owner);
  world().Step();
  EXPECT_TRUE(r->isDone());
  EXPECT_TRUE(r->isAborted());
  EXPECT_FALSE(called);
  EXPECT_EQ(world().Service<engine::WebRequests>().running(), 0u);
}

TEST_F(WebRequestsTest, RunningRequestsEndQuietlyWithTheirWorld) {
  server_.On("/slow", HttpTestServer::Reply(200, "late", 5.0));
  auto r = WebRequest::Get(server_.Url("/slow"));
  bool called = false;
  r->OnCompleted([&](engine::AsyncOperation&) { called = true; });
  r->SendWebRequest();
  world().Step();
  Restart();
  EXPECT_TRUE(r->isDone());
  EXPECT_FALSE(called);
}

TEST_F(WebRequestsTest, AbortCompletesAsAConnectionError) {
  server_.On("/slow", HttpTestServer::Reply(200, "late", 5.0));
  auto r = WebRequest::Get(server_.Url("/slow"));
  bool called = false;
  r->OnCompleted([&](engine::AsyncOperation&) { called = true; });
  r->SendWebRequest();
  world().Step();
  r->Abort();
  EXPECT_TRUE(called);
  EXPECT_TRUE(r->isAborted());
  EXPECT_EQ(r->error(), "Request aborted");
}

engine::Routine AwaitRequest(std::shared_ptr<WebRequest> r, std::string* out) {
  co_await r;
  *out = r->text();
}

TEST_F(WebRequestsTest, RoutinesAwaitARequest) {
  server_.On("/hello", HttpTestServer::Reply(200, "hello"));
  auto* host = engine::GameObject::Create("Host")->AddComponent<engine::Behaviour>();
  std::string got;
  auto r = WebRequest::Get(server_.Url("/hello"));
  host->StartCoroutine(AwaitRequest(r->SendWebRequest(host), &got));
  ASSERT_TRUE(RunUntilDone(r));
  world().Step();
  EXPECT_EQ(got, "hello");
}

TEST_F(WebRequestsTest, MalformedHeadersAndOtherSchemesAreRefused) {
  engine::LogCapture logs;
  server_.On("/echo", HttpTestServer::Reply(200, "ok"));
  auto r = WebRequest::Get(server_.Url("/echo") + "?token=secret");
  r->SetRequestHeader("X-Evil", "a\r\nX-Injected: 1");
  r->SetRequestHeader("Bad\nName", "v");
  EXPECT_TRUE(r->requestHeaders().empty());
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, server_.Url("/echo") + "?..."));
  EXPECT_FALSE(logs.Contains(engine::LogLevel::Warning, "secret")) << "query strings stay out of the log";
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(server_.Requests().back().HeaderNames(), std::vector<std::string>{"host"});

  auto file = WebRequest::Get("file:///etc/passwd");
  file->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(file));
  EXPECT_TRUE(file->isNetworkError());
  EXPECT_EQ(file->text(), "");
}

}  // namespace
