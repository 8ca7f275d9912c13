// A server killed outright while accounts are being written keeps every account it confirmed.
#include "tests/server/server_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace vantrel::test {
namespace {

TEST(ServerCrash, KilledDuringRegistrationsLosesNoConfirmedAccount) {
  QTemporaryDir folder;
  const QString data = folder.path() + "/data";
  std::mt19937 random(41);  // the same kill times on every run
  std::vector<std::string> confirmed;
  int number = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ServerProcess server(data);
    ASSERT_TRUE(server.start()) << server.standardError().toStdString();
    // The kill lands while the round's later registrations are under way.
    const auto delay = std::chrono::milliseconds(std::uniform_int_distribution(0, 400)(random));
    const pid_t pid = static_cast<pid_t>(server.pid());
    std::atomic<bool> first{false};
    std::atomic<bool> killed{false};
    std::thread killer([&] {
      first.wait(false);
      std::this_thread::sleep_for(delay);  // where the kill lands, not a wait for something
      ::kill(pid, SIGKILL);
      killed = true;
    });
    const std::size_t before = confirmed.size();
    // Registrations one after another until the server is gone; at most 200 a round.
    for (int i = 0; i < 200 && !killed; ++i) {
      char mobile[16];
      std::snprintf(mobile, sizeof mobile, "+91%010lld", 9000000000LL - ++number);
      try {
        const RawReply reply = server.post("index.php", registration(mobile, "Crash"));
        if (reply.status == 200) {
          confirmed.push_back(mobile);
          first = true;
          first.notify_one();
        } else if (reply.status != 0) {
          ADD_FAILURE() << "status " << reply.status << " " << reply.body.toStdString();
        }
      } catch (const std::exception&) {
        // The connection died with the server.
      }
    }
    first = true;  // none confirmed: the killer still ends
    first.notify_one();
    killer.join();
    server.kill();
    EXPECT_GT(confirmed.size(), before) << "the server restarted on its data and took registrations again";
  }
  const auto [accounts, code] = ServerProcess::run({"--data", data, "accounts"});
  ASSERT_EQ(code, 0);
  std::size_t missing = 0;
  for (const std::string& mobile : confirmed) missing += !accounts.contains(QByteArray::fromStdString(mobile));
  EXPECT_EQ(missing, 0u) << "of " << confirmed.size() << " confirmed accounts";
}

}  // namespace
}  // namespace vantrel::test
