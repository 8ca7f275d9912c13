// Requests no program sends: each gets the API's failure, and the accounts stay as they were.
#include "tests/server/server_process.h"
#include "tests/support/many_keys.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <thread>

namespace vantrel::test {
namespace {

using Json = vantrel::Json;

const char kFirst[] = "+919876543210";
const char kSecond[] = "+919812345678";

// Fixture for the hostile tests: each test starts its own server and registers kFirst and kSecond
// before the body runs, so every test begins with exactly these two accounts.
class HostileRequests : public ::testing::Test {
 protected:
  // The ASSERTs here stop the test before its body if the server fails to start or either
  // registration is refused.
  void SetUp() override {
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    for (const char* mobile : {kFirst, kSecond})
      ASSERT_EQ(server.post("index.php", registration(mobile)).status, 200);
  }

  // Signs in with password "secret1". A reply without a "token" field yields an empty array, which
  // later size checks catch.
  QByteArray signIn(const char* mobile) {
    const RawReply reply = server.post("index.php", {{"action", "login"}, {"mobile", mobile}, {"password", "secret1"}});
    return QByteArray::fromStdString(reply.json().value("token", ""));
  }

  // Reads VmHWM, the process's peak resident memory in kB, from the server's /proc status file.
  // For the line "VmHWM:   12345 kB", mid(6) and trimmed give "12345 kB", and the first word gives
  // 12345. It returns -1 when the file can't be opened or has no such line.
  qint64 peakMemoryKb() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(server.pid()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toLongLong();
    return -1;
  }

  ServerProcess server;
};

TEST_F(HostileRequests, EachGetsTheFailureAndTheDataStays) {
  const QByteArray token = signIn(kFirst);
  const QByteArray secondToken = signIn(kSecond);
  // A real token is 64 characters, so the forged and altered tokens below have the same length and
  // differ only in content.
  ASSERT_EQ(token.size(), 64);
  // A device of the second account, which the first must not be able to sign out.
  const Json devices = server.post("index.php", {{"action", "login_devices"}, {"include_history", true}}, secondToken).json();
  // dump() yields the id as JSON text, so it is spliced into the revoke body below with its own
  // type kept.
  const std::string secondDevice = devices["devices"][0]["id"].dump();
  // Deep nesting of 100,000 opening brackets followed by 100,000 closing ones, 200,000 bytes in
  // all.
  const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');

  // The padding field goes to send together with the body. Only the 100 MB case sets it, and that
  // body ends inside an open string value.
  struct Case {
    const char* name;
    QByteArray file;
    QByteArray body;
    QByteArray token;
    qint64 padding;
    int status;
  };
  // The altered token swaps its last character for '0', or for '1' if it already ends in '0', so
  // it always differs from the real token.
  const Case cases[] = {
      {"a body of 100 MB", "index.php", R"({"action":"me","x":")", token, 100 * 1024 * 1024, 413},
      {"JSON nested 100,000 deep", "index.php", deep, token, 0, 400},
      {"an object nested 100,000 deep", "index.php", "{\"action\":\"me\",\"a\":" + deep + "}", token, 0, 400},
      {"malformed JSON", "index.php", R"({"action":"login",)", {}, 0, 400},
      {"not an object", "index.php", R"(["login"])", {}, 0, 400},
      {"the action a number", "index.php", R"({"action":7})", {}, 0, 400},
      {"the mobile a list", "index.php", R"({"action":"login","mobile":["+919876543210"],"password":"secret1"})", {}, 0, 400},
      {"the password an object", "index.php", R"({"action":"login","mobile":"+919876543210","password":{}})", {}, 0, 400},
      {"the id a fraction", "notifications.php", R"({"action":"push_read","id":1.5})", token, 0, 400},
      {"a history flag as text", "index.php", R"({"action":"login_devices","include_history":"yes"})", token, 0, 400},
      {"an action on the wrong file", "index.php", R"({"action":"channel_status"})", token, 0, 404},
      {"no token", "index.php", R"({"action":"me"})", {}, 0, 401},
      {"a forged token", "index.php", R"({"action":"me"})", QByteArray(64, 'a'), 0, 401},
      {"a token with a changed letter", "index.php", R"({"action":"me"})",
       (token.left(63) + (token.endsWith('0') ? "1" : "0")), 0, 401},
      {"another account's device", "index.php",
       QByteArray::fromStdString(R"({"action":"revoke_device","password":"secret1","session_id":)" + secondDevice + "}"),
       token, 0, 404},
      {"deleting with a forged token", "index.php", R"({"action":"delete","password":"secret1"})", QByteArray(64, 'b'), 0, 401},
  };
  const qint64 memoryBefore = peakMemoryKb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sent with the explicit path, so file, body, token and padding are each chosen per case.
    const RawReply reply = server.send("POST", "/vantrel/api/v1/" + c.file, c.body, c.token, c.padding);
    EXPECT_EQ(reply.status, c.status);
    const Json json = reply.json();
    // Every refusal, whatever its status, must be a JSON object with a string "error".
    EXPECT_TRUE(json.is_object() && json.value("error", Json()).is_string()) << reply.body.left(200).toStdString();
  }
  // VmHWM is a peak, so growth under 32 × 1024 kB (32 MB) shows the 100 MB body was refused
  // without being held whole.
  EXPECT_LT(peakMemoryKb() - memoryBefore, 32 * 1024) << "the 100 MB body was never held";

  // After all the cases, both tokens still work. The second one's survival shows the cross-account
  // revoke changed nothing.
  EXPECT_EQ(server.post("index.php", {{"action", "me"}}, token).json()["user"]["mobile"], kFirst);
  EXPECT_EQ(server.post("index.php", {{"action", "me"}}, secondToken).json()["user"]["mobile"], kSecond)
      << "the other account's device is still signed in";
  const QByteArray accounts = server.admin({"accounts"}).first;
  EXPECT_TRUE(accounts.contains(kFirst) && accounts.contains(kSecond));
}

// Sign-ins whose bodies are objects of hundreds of thousands of keys, four at once: each is read in
// time that grows with its size, so a sign-in sent beside them is answered as usual and all four
// are answered well within the bound. Read key by key (or by a hash the keys share), each took
// more than a minute and held a network thread all that time.
TEST_F(HostileRequests, SignInsOfManyKeysAreReadInTimeOfTheirSize) {
  // The sign-in fields without braces; objectText wraps them in an object together with the many
  // keys.
  const std::string signIn = R"("action":"login","mobile":")" + std::string(kFirst) + R"(","password":"secret1")";
  const std::vector<std::string> distinct = test::distinctKeys(270000);
  // These keys all share one value of the standard string hash. The assertion fails if the helper
  // could not produce all 95,000.
  const std::vector<std::string> colliding = test::keysOfOneStandardHash(95000);
  ASSERT_EQ(colliding.size(), 95000u) << "the standard library hashes strings in another way";
  std::vector<QByteArray> bodies;
  // Alternates the two kinds, so two bodies of each kind are sent at once.
  for (const auto* keys : {&distinct, &colliding, &distinct, &colliding})
    bodies.push_back(QByteArray::fromStdString(test::objectText(signIn, *keys)));
  for (const QByteArray& body : bodies) ASSERT_LE(body.size(), 3 * 1024 * 1024) << "within the largest body";

  QElapsedTimer clock;
  clock.start();
  std::vector<RawReply> replies(bodies.size());
  std::vector<std::thread> senders;
  for (std::size_t i = 0; i < bodies.size(); ++i)
    senders.emplace_back([&, i] { replies[i] = server.send("POST", "/vantrel/api/v1/index.php", bodies[i]); });
  // The ordinary sign-in is sent from this thread while the four large ones are still in flight.
  const RawReply plain = server.post("index.php", {{"action", "login"}, {"mobile", kSecond}, {"password", "secret1"}});
  for (std::thread& sender : senders) sender.join();
  const qint64 elapsed = clock.elapsed();

  EXPECT_EQ(plain.status, 200) << plain.body.toStdString();
  // A status of 0 would mean no HTTP answer arrived at all. Either a token or a refusal counts as
  // answered.
  for (const RawReply& reply : replies) EXPECT_NE(reply.status, 0) << "answered, with a token or a refusal";
  EXPECT_LT(elapsed, 30000) << "the four were read in " << elapsed << " ms";
  EXPECT_TRUE(server.running());
}

TEST_F(HostileRequests, RepeatedFailedSignInsLockTheNumberForAWhile) {
  const Json wrong = {{"action", "login"}, {"mobile", kFirst}, {"password", "guess"}};
  // Five wrong passwords are each refused with 401, and they build the lock on kFirst.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(server.post("index.php", wrong).status, 401) << i;
  const RawReply locked = server.post("index.php", {{"action", "login"}, {"mobile", kFirst}, {"password", "secret1"}});
  EXPECT_EQ(locked.status, 429) << "even the right password waits out the lock";
  EXPECT_EQ(locked.json()["code"], "TOO_MANY_ATTEMPTS");
  EXPECT_EQ(server.post("index.php", {{"action", "login"}, {"mobile", kSecond}, {"password", "secret1"}}).status, 200)
      << "other numbers sign in as usual";
}

// Each case uses its own fresh server, so the lock built in the first case can't carry over into
// the second.
TEST_F(HostileRequests, PasswordChecksBehindATokenShareTheSignInLock) {
  struct Case {
    const char* action;
    Json extra;
  };
  const Case cases[] = {{"revoke_device", {{"session_id", "1"}}}, {"delete", Json::object()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ServerProcess own;
    ASSERT_TRUE(own.start()) << own.standardError().toStdString();
    ASSERT_EQ(own.post("index.php", registration(kFirst)).status, 200);
    const QByteArray token = QByteArray::fromStdString(
        own.post("index.php", {{"action", "login"}, {"mobile", kFirst}, {"password", "secret1"}}).json().value("token", ""));
    Json body = c.extra;
    body["action"] = c.action;
    body["password"] = "guess";
    // The five wrong passwords go to an action behind the token, not to login.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(own.post("index.php", body, token).status, 401) << i;
    body["password"] = "secret1";
    const RawReply locked = own.post("index.php", body, token);
    EXPECT_EQ(locked.status, 429) << "the right password waits out the lock";
    EXPECT_EQ(locked.json().value("code", ""), "TOO_MANY_ATTEMPTS");
    // The lock built through the token-protected action also blocks a plain sign-in for the same
    // number.
    EXPECT_EQ(own.post("index.php", {{"action", "login"}, {"mobile", kFirst}, {"password", "secret1"}}).status, 429)
        << "the number's sign-in is locked too";
    // The token still works, so neither the revoke nor the delete ran.
    EXPECT_EQ(own.post("index.php", {{"action", "me"}}, token).status, 200) << "nothing was deleted";
  }
}

TEST_F(HostileRequests, RegistrationsThatMeetTakenNumbersLockTheNumberNotTheMachine) {
  auto registers = [this](const std::string& mobile) { return server.post("index.php", registration(mobile, "X")); };
  // Five registrations that meet an already taken number are answered 409, and the sixth is
  // locked.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(registers(kFirst).status, 409) << i;
  const RawReply byNumber = registers(kFirst);
  EXPECT_EQ(byNumber.status, 429) << "by number";
  EXPECT_EQ(byNumber.json().value("code", ""), "TOO_MANY_ATTEMPTS");

  // Twenty taken-number answers and more from 127.0.0.1, which every client on this machine
  // shares: the address is not locked, so a person beside the one guessing still registers.
  const std::string others[] = {"+919800000001", "+919800000002", "+919800000003", "+919800000004"};
  // Registers four new numbers first, so that each of the 409s below is a taken-number answer.
  for (const std::string& mobile : others) ASSERT_EQ(registers(mobile).status, 200);
  for (const std::string& mobile : others)
    for (int i = 0; i < 5; ++i) ASSERT_EQ(registers(mobile).status, 409) << mobile << " " << i;
  // kSecond has met only this one taken-number answer, below the count of five, so it is still
  // refused with 409 rather than locked.
  EXPECT_EQ(registers(kSecond).status, 409) << "an unlocked number still answers";
  EXPECT_EQ(registers("+919800000009").status, 200) << "a new number registers";
  // Five 409s each put all four numbers under their own locks.
  for (const std::string& mobile : others) EXPECT_EQ(registers(mobile).status, 429) << "each number stays locked";
}

}  // namespace
}  // namespace vantrel::test
