/*
 * Tests the time client and the time server over real loopback sockets. The client asks the
 * service running as a separate process, then scripted servers that misbehave, then a port with no
 * listener; after that the server runs inside the test and is sent raw requests. The client should
 * end a request with an answered signal whose body is empty when the transfer failed, and the
 * parser then decides whether the body holds a time. Waits have a limit, so a hang becomes a
 * failed test. The in-process servers share the test's thread, so the helpers wait by running the
 * event loop.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "core/game.h"
#include "core/tools/time_tool.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/time_client.h"
#include "support/fakes.h"
#include "time_server.h"

namespace lingfu {
namespace {

// Generous bounds: a loaded machine may be slow, a hang must still end.
constexpr int kWaitMs = 5000;
// The client's own deadline in these tests, so that a silent server costs little.
constexpr int kClientTimeoutMs = 300;

QUrl loopback(quint16 port) { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)); }

// One request through a real client; the body it answered with, or nothing when it never did.
std::optional<QByteArray> ask(quint16 port, int timeout_ms = kClientTimeoutMs) {
  NetTimeClient client(loopback(port), timeout_ms);
  // The spy is connected before the request goes out, so an early answer can't be missed.
  QSignalSpy spy(&client, &TimeClient::answered);
  client.request();
  // By default the client gives up after 300 ms, far sooner than this wait. Running out here
  // therefore means that it never answered, which callers tell apart from an empty body.
  if (!spy.wait(kWaitMs)) return std::nullopt;
  return spy.takeFirst().at(0).toByteArray();
}

// ---------------------------------------------------------------------------------------------
// The real time service in its own process

class TimedProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    proc_.setProgram(QStringLiteral(LINGFU_TIMED_PATH));
    // Port 0 lets the system choose a free port. The service prints the one it got, and the rest
    // of this method reads it.
    proc_.setArguments({"--port", "0"});
    // Errors go straight to the test's own output, which leaves standard output for the line with
    // the port.
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start();
    ASSERT_TRUE(proc_.waitForStarted(kWaitMs));
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    // The line may arrive in pieces, so output is gathered up to the newline. Each wait is short,
    // so the overall limit is checked again even when the process stays silent.
    while (!line.contains('\n') && waited.elapsed() < kWaitMs) {
      if (proc_.bytesAvailable() == 0) proc_.waitForReadyRead(200);
      line += proc_.readAll();
    }
    // The newline is part of the pattern, so a port number cut off after some of its digits
    // doesn't match.
    const QRegularExpression re(QStringLiteral("^lingfu-timed listening on 127\\.0\\.0\\.1:(\\d+)\\n"));
    const auto m = re.match(QString::fromUtf8(line));
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    port_ = static_cast<quint16>(m.captured(1).toUInt());
    ASSERT_NE(port_, 0);
  }
  // GoogleTest calls this even when SetUp failed fatally, so the process may not be running.
  // Otherwise it is asked to stop, and killed if it hasn't ended within the wait.
  void TearDown() override {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.terminate();
    if (!proc_.waitForFinished(kWaitMs)) {
      proc_.kill();
      proc_.waitForFinished(kWaitMs);
    }
  }
  QProcess proc_;
  quint16 port_ = 0;
};

TEST_F(TimedProcess, AnswerConfirmsTheSystemClock) {
  SystemClock clock;
  EngineRandom random;
  NetTimeClient client(loopback(port_), NetTimeClient::kTimeoutMs);
  QTemporaryDir dir;
  testing::ScriptedStoreSdk store;
  testing::ScriptedAdSdk ad;
  // Declared after the parts it is given, so it is destroyed before them.
  Game game(Platform{clock, random, client, store, ad, dir.path(), testing::kTestPassphrase});
  QSignalSpy spy(&client, &TimeClient::answered);

  for (int i = 0; i < 2; ++i) {  // the service keeps answering
    // The device time read before and after the request encloses the network time. One second of
    // slack on each side allows for the cut to whole seconds.
    const double before = clock.now_unix();
    client.request();
    ASSERT_TRUE(spy.wait(kWaitMs));
    const QByteArray body = spy.takeFirst().at(0).toByteArray();
    const auto net = parse_time_answer(body);
    ASSERT_TRUE(net.has_value()) << body.toStdString();
    EXPECT_GE(*net, static_cast<int64_t>(before) - 1);
    EXPECT_LE(*net, static_cast<int64_t>(clock.now_unix()) + 1);
    EXPECT_TRUE(handle_time_answer(game, body, TimeScreen::Start));
    EXPECT_TRUE(game.global.check_time);
    EXPECT_TRUE(game.global.has_load_game);
  }
}

// ---------------------------------------------------------------------------------------------
// Servers that answer badly

// Reads a request head, then does what the test says with the connection.
class ScriptedServer {
 public:
  using Reply = std::function<void(QTcpSocket*)>;
  explicit ScriptedServer(Reply reply) : reply_(std::move(reply)) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      // Several connections may be waiting when the signal arrives, so the queue is emptied.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        // Each connection gathers its own request head, and the handler's shared pointer keeps the
        // buffer alive as long as it is needed.
        auto head = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
          // Once the head is complete, later bytes are read and dropped, so the reply runs once
          // per connection.
          if (head->contains("\r\n\r\n")) {
            s->readAll();
            return;
          }
          head->append(s->readAll());
          // Tested on the gathered bytes, because the blank line may be split between two reads.
          if (head->contains("\r\n\r\n")) reply_(s);
        });
      }
    });
    // A failed listen shows up as port 0, which the test checks before using it.
    server_.listen(QHostAddress::LocalHost, 0);
  }
  quint16 port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
  Reply reply_;
};

// The length is taken from the body, which lets the client tell a full answer from one cut short.
QByteArray http(const QByteArray& status, const QByteArray& body) {
  return "HTTP/1.1 " + status +
         "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

TEST(NetTimeClientAnswers, BadServersGiveNoTimeAndNeverHang) {
  struct Case {
    const char* name;
    ScriptedServer::Reply reply;
    bool empty;                      // the client answers with an empty body
    std::optional<int64_t> seconds;  // what the body reads as
  };
  const QByteArray time_body = R"({"data":{"t":"1767225600999"}})";
  // The status code doesn't decide: a complete body sent with 500, 404 or 302 is passed on and
  // read as usual. A transfer that breaks off, stays silent, drags on or grows too large ends in
  // an empty body.
  const std::vector<Case> cases = {
      {"garbage body",
       [](QTcpSocket* s) {
         s->write(http("200 OK", "\x01\xff not json at all"));
         s->disconnectFromHost();
       },
       false, std::nullopt},
      {"HTTP 500 that carries the time",
       [&](QTcpSocket* s) {
         s->write(http("500 Internal Server Error", time_body));
         s->disconnectFromHost();
       },
       false, 1767225600},
      {"HTTP 404 that carries the time",
       [&](QTcpSocket* s) {
         s->write(http("404 Not Found", time_body));
         s->disconnectFromHost();
       },
       false, 1767225600},
      {"redirect is read, not followed",
       [&](QTcpSocket* s) {
         s->write("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: " +
                  QByteArray::number(time_body.size()) + "\r\nConnection: close\r\n\r\n" + time_body);
         s->disconnectFromHost();
       },
       false, 1767225600},
      {"closes without answering", [](QTcpSocket* s) { s->disconnectFromHost(); }, true, std::nullopt},
      {"closes half way through the body",
       [](QTcpSocket* s) {
         // The header promises 100 bytes and 18 arrive, so the close leaves the body incomplete.
         s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"data\":{\"t\":\"1767");
         s->disconnectFromHost();
       },
       true, std::nullopt},
      {"never answers", [](QTcpSocket*) {}, true, std::nullopt},
      {"trickles one byte at a time",
       [](QTcpSocket* s) {
         // A byte every 20 ms keeps the connection busy, and the full 1000 would take 20 seconds.
         // A limit on silence alone would never fire; the request needs one for its whole length.
         s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
         auto* drip = new QTimer(s);
         QObject::connect(drip, &QTimer::timeout, s, [s] { s->write(" "); });
         QObject::connect(s, &QTcpSocket::disconnected, drip, &QTimer::stop);
         drip->start(20);
       },
       true, std::nullopt},
      {"huge body that would read as a time",
       [](QTcpSocket* s) {
         // The body is valid JSON with a time in it, so the empty result has to come from the
         // client giving it up and not from the parser.
         const QByteArray pad(4 * 1024 * 1024, 'x');
         s->write(http("200 OK", R"({"data":{"t":"1767225600000"},"pad":")" + pad + "\"}"));
         s->disconnectFromHost();
       },
       true, std::nullopt},
  };
  for (const Case& c : cases) {
    ScriptedServer server(c.reply);
    ASSERT_NE(server.port(), 0);
    const auto body = ask(server.port());
    ASSERT_TRUE(body.has_value()) << c.name << ": the client never answered";
    EXPECT_EQ(body->isEmpty(), c.empty) << c.name;
    EXPECT_EQ(parse_time_answer(*body), c.seconds) << c.name;
  }
}

TEST(NetTimeClientAnswers, NothingListeningAnswersEmpty) {
  quint16 port = 0;
  {
    // The probe is destroyed at the end of this block, which closes the port before the client
    // tries it.
    QTcpServer probe;  // a port that was free a moment ago
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  const auto body = ask(port);
  ASSERT_TRUE(body.has_value());
  EXPECT_TRUE(body->isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The time server itself, in this process

struct Exchange {
  QByteArray received;
  bool closed = false;  // the server closed the connection before the wait ran out
};

// Sends raw bytes and gathers the reply until the connection ends or the wait runs out. A plain
// socket shows the status line and headers, and can send requests that the time client wouldn't.
Exchange exchange(quint16 port, const QByteArray& request) {
  Exchange out;
  QTcpSocket socket;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { out.received += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, [&] {
    out.closed = true;
    loop.quit();
  });
  // Qt also reports a close by the other side as an error, so an error counts as closed too.
  QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError) {
    out.closed = true;
    loop.quit();
  });
  socket.connectToHost(QHostAddress::LocalHost, port);
  limit.start(kWaitMs);
  loop.exec();
  // Picks up bytes that were still buffered when the loop stopped.
  out.received += socket.readAll();
  return out;
}

TEST(TimeServerTest, AnswersGetWithTheTimeAndOtherMethodsWith405) {
  // The time comes from a function, so the test can fix it and compare the body exactly.
  TimeServer server(nullptr, [] { return qint64{1767225600999}; });
  ASSERT_TRUE(server.listen(0));

  const Exchange get = exchange(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_TRUE(get.closed);
  EXPECT_TRUE(get.received.startsWith("HTTP/1.1 200 OK\r\n")) << get.received.toStdString();
  EXPECT_TRUE(get.received.endsWith("\r\n\r\n{\"data\":{\"t\":\"1767225600999\"}}"))
      << get.received.toStdString();
  // Skips the four bytes of the blank line, so just the body is parsed.
  EXPECT_EQ(parse_time_answer(get.received.mid(get.received.indexOf("\r\n\r\n") + 4)), 1767225600);

  for (const QByteArray method : {"POST", "PUT", "DELETE", "HEAD"}) {
    const Exchange other = exchange(server.port(), method + " / HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(other.received.startsWith("HTTP/1.1 405 ")) << method.toStdString();
    EXPECT_FALSE(other.received.contains("\"t\"")) << method.toStdString();
  }
}

TEST(TimeServerTest, SurvivesJunkAndKeepsAnswering) {
  TimeServer server(nullptr, [] { return qint64{42000}; });
  ASSERT_TRUE(server.listen(0));

  // 100 KiB without a line end never completes a head. The server closes the connection with no
  // reply, and the request after it shows that others are still served.
  const QByteArray junk(100 * 1024, 'z');
  const Exchange dropped = exchange(server.port(), junk);
  EXPECT_TRUE(dropped.closed) << "a head that never ends is cut off";
  EXPECT_TRUE(dropped.received.isEmpty());

  const auto body = ask(server.port(), kWaitMs);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(parse_time_answer(*body), 42);
}

// Clients that begin a request and never end it are let go together once their time is up (the
// server's steady clock is the test's), while others are answered; nothing stays waiting.
TEST(TimeServerTest, LetsUnfinishedRequestsGoWhenTheirTimeIsUpAndAnswersMeanwhile) {
  std::atomic<qint64> steady = 1'000'000;
  TimeServer server(nullptr, [] { return qint64{7000}; }, [&steady] { return steady.load(); });
  ASSERT_TRUE(server.listen(0));
  // The server lives on this thread and acts only when events are processed, so the wait has to
  // run the event loop.
  const auto settle = [](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < kWaitMs) QTest::qWait(1);
    return done();
  };

  constexpr int kHanging = 40;
  std::vector<std::unique_ptr<QTcpSocket>> hanging;
  for (int i = 0; i < kHanging; ++i) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(s->waitForConnected(kWaitMs));
    s->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // the head never ends
    s->flush();
    hanging.push_back(std::move(s));
  }
  // A client counts as connected once the system accepts it, which may be before the server has
  // handled it. Waiting for the server's own count makes sure all 40 are registered.
  ASSERT_TRUE(settle([&] { return server.waiting() == kHanging; })) << server.waiting();

  for (int i = 0; i < 20; ++i) {
    const auto body = ask(server.port());
    ASSERT_TRUE(body.has_value()) << i;
    EXPECT_EQ(parse_time_answer(*body), 7);
  }
  // The limit is inclusive: one millisecond short of kIdleMs keeps all 40, and the next
  // millisecond releases them in a single sweep.
  steady += TimeServer::kIdleMs - 1;
  server.sweep();
  EXPECT_EQ(server.waiting(), kHanging) << "let go before their time";

  steady += 1;
  server.sweep();
  EXPECT_EQ(server.waiting(), 0);
  EXPECT_TRUE(settle([&] {
    for (const auto& s : hanging)
      if (s->state() != QAbstractSocket::UnconnectedState) return false;
    return true;
  })) << "every client sees its connection closed";
  // They are dropped without a reply, not even an error status.
  for (const auto& s : hanging) EXPECT_TRUE(s->readAll().isEmpty());

  const auto body = ask(server.port());
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(parse_time_answer(*body), 7);
}

}  // namespace
}  // namespace lingfu
