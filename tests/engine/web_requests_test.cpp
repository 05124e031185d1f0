// Web requests against a loopback server: the exact headers sent, bodies, statuses,
// time-outs, transport failures, requests cancelled with their owner, and the bounds on
// replies (size, headers, redirects) against a misbehaving https peer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/web/web_request.h"
#include "tests/support/http_test_server.h"
#include "tests/support/https_test_server.h"
#include "tests/support/resident_memory.h"
#include "tests/support/temp_world.h"

namespace {

using engine::WebRequest;
using quorvan::services::Misbehaviour;
using testing_support::HttpTestServer;
using testing_support::ResidentBytes;

// Runs web requests against local servers and checks what goes over the wire and how each request
// ends. A test registers a reply by path, builds a WebRequest, sends it and steps the world
// through RunUntilDone, then reads the result from the request and the received headers and body
// from the server. Held replies keep a request in flight for the time-out, owner, restart and
// abort tests. BoundedRepliesTest adds an https peer on top of the plain server, which then also
// shows whether anything leaked out unencrypted.
class WebRequestsTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  // Runs frames until the request is done (a bound on wall time keeps a fault from hanging; a
  // busy machine under the sanitizers may take long).
  bool RunUntilDone(const std::shared_ptr<WebRequest>& r, double maxSeconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // Stepping the world lets a finished transfer complete on the main thread; the short sleep
    // keeps the loop from spinning while the server works.
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
      world().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reads the state once more, so running out of time gives false and the caller's ASSERT_TRUE
    // stops the test before it looks at an unfinished request.
    return r->isDone();
  }
  // A member of the derived class, so it is built after the world fixture and destroyed before it.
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
  // The length is given because the text holds a NUL: 5 bytes up to the line feed and 7 of JSON
  // make 12. Without it the string would end after "a".
  const std::string binary("a\0b\r\n{\"k\":1}", 12);
  // The name lists are compared whole, so a header the transport adds by itself, such as curl's
  // default Accept or the form Content-Type of a POST, fails the case.
  const std::vector<HeaderCase> cases = {
      {"get-none", false, "", {}, {"host"}},
      {"get-json",
       false,
       "",
       {{"Content-Type", "application/json;charset=utf-8"}, {"Accept", "application/json"}},
       {"accept", "content-type", "host"}},
      {"get-custom",
       false,
       "",
       {{"X-Token", "t0k"}, {"Authorization", "Bearer 1"}},
       {"authorization", "host", "x-token"}},
      {"post-none", true, binary, {}, {"content-length", "host"}},
      {"post-json",
       true,
       "{\"a\":1}",
       {{"Content-Type", "application/json"}},
       {"content-length", "content-type", "host"}},
      {"post-big", true, big, {{"X-Sign", "abc"}}, {"content-length", "host", "x-sign"}},
  };
  server_.On("/echo", HttpTestServer::Reply(200, "ok"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The server keeps its requests across the cases, so each case counts from here; exactly one
    // more also rules out a silent retry.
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
  // The escapes are the UTF-8 bytes of two Chinese characters, which text() must give back
  // unchanged.
  auto reply = HttpTestServer::Reply(200, "{\"value\":\"\xE4\xBD\xA0\xE5\xA5\xBD\"}", 0, "application/json");
  reply.headers = {{"X-Reply", "7"}};
  server_.On("/data", reply);
  auto r = WebRequest::Get(server_.Url("/data"));
  // A default thread id matches no running thread, so the comparison below also fails if the
  // callback never ran.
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
  // The server sent "X-Reply"; asking in lower case shows that the lookup ignores case. A missing
  // header would become an empty string and fail the comparison.
  EXPECT_EQ(r->GetResponseHeader("x-reply").value_or(""), "7");
}

TEST_F(WebRequestsTest, HttpErrorStatusIsAProtocolError) {
  server_.On("/gone", HttpTestServer::Reply(404, "missing page"));
  auto r = WebRequest::Get(server_.Url("/gone"));
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  // The exchange itself worked, so an error status counts as a protocol error and not a network
  // error, and the reply's body stays readable.
  EXPECT_EQ(r->result(), WebRequest::Result::ProtocolError);
  EXPECT_TRUE(r->isHttpError());
  EXPECT_FALSE(r->isNetworkError());
  EXPECT_EQ(r->responseCode(), 404);
  EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(r->text(), "missing page");
}

TEST_F(WebRequestsTest, TimeOutIsANetworkError) {
  // Held past the time-out however busy the machine: answered only when the server stops.
  server_.On("/slow", HttpTestServer::Held(200, "late"));
  auto r = WebRequest::Get(server_.Url("/slow"));
  // One second, far below RunUntilDone's 120, so the request's own limit is what ends the wait.
  r->SetTimeout(1);
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "Request timeout");
  // No status line arrived before the time-out, so the code stays 0.
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_EQ(r->text(), "");
}

TEST_F(WebRequestsTest, UnreachableHostIsANetworkErrorWithText) {
  int port;
  {
    // Started only to be given a port; once the block ends the server is gone and nothing of this
    // test listens there.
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
  server_.On("/slow", HttpTestServer::Held(200, "late"));
  auto* owner = engine::GameObject::Create("HttpClient");
  auto r = WebRequest::Get(server_.Url("/slow"));
  bool called = false;
  r->OnCompleted([&](engine::AsyncOperation&) { called = true; });
  r->SendWebRequest(owner);
  // Until the request has reached the server (bounded against a hang, never a timing).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (server_.RequestCount() == 0 && std::chrono::steady_clock::now() < end) {
    world().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(server_.RequestCount(), 1u);
  // Destroying the owner must cancel the request without calling its completion callback, unlike
  // Abort(), which does call it.
  engine::DestroyImmediate(owner);
  world().Step();
  EXPECT_TRUE(r->isDone());
  EXPECT_TRUE(r->isAborted());
  EXPECT_FALSE(called);
  EXPECT_EQ(world().Service<engine::WebRequests>().running(), 0u);
}

TEST_F(WebRequestsTest, RunningRequestsEndQuietlyWithTheirWorld) {
  server_.On("/slow", HttpTestServer::Held(200, "late"));
  auto r = WebRequest::Get(server_.Url("/slow"));
  bool called = false;
  r->OnCompleted([&](engine::AsyncOperation&) { called = true; });
  r->SendWebRequest();
  // One frame with the request under way, so that the restart meets a running request. The shared
  // pointer keeps r readable after its world has ended.
  world().Step();
  Restart();
  EXPECT_TRUE(r->isDone());
  EXPECT_FALSE(called);
}

TEST_F(WebRequestsTest, AbortCompletesAsAConnectionError) {
  server_.On("/slow", HttpTestServer::Held(200, "late"));
  auto r = WebRequest::Get(server_.Url("/slow"));
  bool called = false;
  r->OnCompleted([&](engine::AsyncOperation&) { called = true; });
  r->SendWebRequest();
  world().Step();
  r->Abort();
  // Checked with no step in between: Abort() runs the callback before it returns.
  EXPECT_TRUE(called);
  EXPECT_TRUE(r->isAborted());
  EXPECT_EQ(r->error(), "Request aborted");
}

// Takes the shared pointer by value, so the coroutine itself keeps the request alive while
// suspended. `out` is a plain pointer and must outlive the routine.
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
  // One more frame gives the routine its turn to resume in case the request finished after
  // routines had run in the last step.
  world().Step();
  EXPECT_EQ(got, "hello");
}

TEST_F(WebRequestsTest, MalformedHeadersAndOtherSchemesAreRefused) {
  engine::LogCapture logs;
  server_.On("/echo", HttpTestServer::Reply(200, "ok"));
  auto r = WebRequest::Get(server_.Url("/echo") + "?token=secret");
  // Sent as it is, the CR LF in this value would start a second header line. Both this value and
  // the line feed in the next name must be refused when set, each with a warning.
  r->SetRequestHeader("X-Evil", "a\r\nX-Injected: 1");
  r->SetRequestHeader("Bad\nName", "v");
  EXPECT_TRUE(r->requestHeaders().empty());
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, server_.Url("/echo") + "?..."));
  EXPECT_FALSE(logs.Contains(engine::LogLevel::Warning, "secret")) << "query strings stay out of the log";
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  // The refused headers cost the request nothing else: it still goes out, carrying just its host
  // header.
  EXPECT_EQ(server_.Requests().back().HeaderNames(), std::vector<std::string>{"host"});

  auto file = WebRequest::Get("file:///etc/passwd");
  // A scheme other than http or https still completes, as a network error with no text, so a
  // caller waiting on it is not left hanging.
  file->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(file));
  EXPECT_TRUE(file->isNetworkError());
  EXPECT_EQ(file->text(), "");
}

}  // namespace

namespace {

// Adds an https peer whose certificate authority is made known to WebRequest before each test.
// That setting is static, shared by all requests, so TearDown replaces it and later tests do not
// inherit this peer's file.
class BoundedRepliesTest : public WebRequestsTest {
 protected:
  void SetUp() override { WebRequest::SetExtraCaFile(peer_.caFile()); }
  void TearDown() override { WebRequest::SetExtraCaFile(""); }
  testing_support::HttpsTestServer peer_;
};

struct RefusalCase {
  const char* label;
  HttpTestServer::Response answer;
  const char* error;    // the clear line the request fails with
  const char* cause;    // the warning's cause
  size_t peerRequests;  // what the https peer saw for the one request
};

TEST_F(BoundedRepliesTest, MisbehavingRepliesFailWithTheirCauseInBoundedMemory) {
  auto headers = HttpTestServer::Reply(200, "{}");
  // 150 filler lines, well past the 100 at which the reply is refused.
  for (int i = 0; i < 150; ++i) headers.headers.emplace_back("X-Filler-" + std::to_string(i), "x");
  // The declared size is 2 GiB and the streamed bound 4 MiB. A loop is seen once for the first
  // request and once for each redirect followed, so with the limit of 3 named in the error the
  // peer counts 4.
  const std::vector<RefusalCase> cases = {
      {"huge declared body", HttpTestServer::Misbehaving(Misbehaviour::HugeDeclaredBody),
       "Reply refused: it declares 2147483648 bytes", "too big", 1},
      {"huge streamed body", HttpTestServer::Misbehaving(Misbehaviour::HugeStreamedBody),
       "Reply refused: its body passes the 4194304 bytes", "too big", 1},
      {"header flood", headers, "Reply refused: its headers pass 100 lines", "too big", 1},
      {"redirect to plain http", HttpTestServer::Misbehaving(Misbehaviour::RedirectToHttp, server_.Base()),
       "Redirect refused: an https request goes on only to https", "redirect refused", 1},
      {"redirect loop", HttpTestServer::Misbehaving(Misbehaviour::RedirectLoop),
       "Redirect refused: more than 3 redirects", "redirect refused", 1 + WebRequest::kMaxRedirects},
  };
  peer_.On("/ok", HttpTestServer::Reply(200, "fine"));
  const size_t residentBefore = ResidentBytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::LogCapture logs;
    // The case's index gives it a path of its own, "/0" to "/4". This needs c to be a reference
    // into the vector; a copy would have an unrelated address.
    const std::string path = std::string("/") + std::to_string(&c - cases.data());
    peer_.On(path, c.answer);
    // Two attempts against one LogCapture, so the single warning expected below proves that a
    // repeat is not logged again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const size_t before = peer_.RequestCount();
      // A POST, as the sealed real-name check is.
      auto r = WebRequest::Post(peer_.Url(path) + "?sign=secret", "{\"data\":\"sealed\"}");
      r->SendWebRequest();
      ASSERT_TRUE(RunUntilDone(r, 60));
      EXPECT_NE(r->result(), WebRequest::Result::Success);
      EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
      // Whatever part of the body came in before the refusal is not handed out.
      EXPECT_EQ(r->text(), "");
      EXPECT_EQ(peer_.RequestCount() - before, c.peerRequests);
    }
    // Nothing went out in plain text.
    EXPECT_EQ(server_.RequestCount(), 0u);
    // One warning for the cause and service however often it happens, without the query.
    const auto warnings = logs.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings.back());
    EXPECT_NE(warnings[0].find(std::string("(") + c.cause + ") of " + peer_.Url(path)), std::string::npos)
        << warnings[0];
    EXPECT_EQ(warnings[0].find("secret"), std::string::npos);
    // The transport goes on: the next request is answered.
    auto next = WebRequest::Get(peer_.Url("/ok"));
    next->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(next));
    EXPECT_EQ(next->text(), "fine") << next->error();
  }
  // Two gigabytes were offered twice; the run kept far less than one.
  EXPECT_LT(ResidentBytes(), residentBefore + (size_t{256} << 20));
}

// The time services' addresses hold paths that start with two slashes; a loop on such a path
// stays on its peer, and is cut off the same way.
TEST_F(BoundedRepliesTest, ARedirectLoopOnAPathOfTwoLeadingSlashesStaysOnItsPeer) {
  // Read as a relative reference, "//ajax/loop" names a host called ajax, not a path. Resolved
  // that way the redirect would leave the peer, and the request count below would fall short.
  peer_.On("//ajax/loop", HttpTestServer::Misbehaving(Misbehaviour::RedirectLoop));
  auto r = WebRequest::Get(peer_.Url("//ajax/loop"));
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r, 60));
  EXPECT_NE(r->error().find("Redirect refused: more than 3 redirects"), std::string::npos) << r->error();
  EXPECT_EQ(peer_.RequestCount(), 1u + WebRequest::kMaxRedirects);
}

TEST_F(BoundedRepliesTest, AFewRedirectsWithinHttpsAreFollowed) {
  // Status 307 requires the method and body to be repeated at the new address, which is why the
  // second request's body is checked.
  auto moved = HttpTestServer::Reply(307, "");
  moved.headers = {{"Location", peer_.Url("/ok")}};
  peer_.On("/moved", moved);
  peer_.On("/ok", HttpTestServer::Reply(200, "fine"));
  auto r = WebRequest::Post(peer_.Url("/moved"), "body");
  r->SendWebRequest();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
  EXPECT_EQ(r->text(), "fine");
  ASSERT_EQ(peer_.Requests().size(), 2u);
  EXPECT_EQ(peer_.Requests().back().body, "body");
}

TEST_F(BoundedRepliesTest, EveryRequestHasABodyBoundAndATimeOut) {
  auto r = WebRequest::Get(peer_.Url("/ok"));
  EXPECT_EQ(r->timeout(), WebRequest::kDefaultTimeoutSeconds);
  // Zero does not switch the limit off; the default stays in force.
  r->SetTimeout(0);
  EXPECT_EQ(r->timeout(), WebRequest::kDefaultTimeoutSeconds);
  EXPECT_EQ(r->maxBodyBytes(), WebRequest::kDefaultMaxBodyBytes);
  // A bound of its own, exactly: a body of that size passes, one byte more does not.
  peer_.On("/ten", HttpTestServer::Reply(200, "0123456789"));
  peer_.On("/eleven", HttpTestServer::Reply(200, "0123456789A"));
  for (const auto& [path, ok] : std::vector<std::pair<std::string, bool>>{{"/ten", true}, {"/eleven", false}}) {
    auto q = WebRequest::Get(peer_.Url(path));
    // The replies are 10 and 11 bytes long, so the bound is tested on both sides of its edge.
    q->SetMaxBodyBytes(10);
    q->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(q));
    EXPECT_EQ(q->result() == WebRequest::Result::Success, ok) << path << ": " << q->error();
  }
}

}  // namespace
