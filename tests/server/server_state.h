#pragma once

#include "server/rules/account_rules.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {

using Json = vantrel::Json;

using ServerUser = server::User;
using ServerSession = server::Session;

struct ServerAnnouncement {
  std::int64_t id = 0;
  std::string title;
  std::string body;
  Json destination;
  Json buttonLabel;
  std::string createdAt;
  std::map<std::int64_t, std::string> readAt;  // by user id
};

// The server's accounts and feeds, all in memory, under the server's own rules, so a test can
// set up and inspect any state directly.
struct ServerState {
  ServerState();
  ~ServerState();
  ServerState(const ServerState&) = delete;
  ServerState& operator=(const ServerState&) = delete;

  std::vector<ServerUser> users;
  std::vector<ServerSession> sessions;
  std::vector<ServerAnnouncement> announcements;
  std::map<std::int64_t, QByteArray> channelDocuments;  // by user id
  Json terms;
  Json privacy;
  Json appSettings;
  Json featured;
  Json helpResources;
  Json documents;
  QByteArray helpImage;  // a PNG, served for every id
  int deviceLimit = 3;
  int devicePageSize = 10;
  int inboxPageSize = 20;

  ServerUser& addUser(const std::string& mobile, const std::string& password, const std::string& name,
                      const std::string& email = "");
  // A session whose token nobody holds, as an older sign-in elsewhere.
  ServerSession& addSession(std::int64_t userId, Json deviceName, const std::string& signedInAt, bool active = true);
  ServerAnnouncement& addAnnouncement(const std::string& title, const std::string& body,
                                      const std::string& createdAt = "2026-01-05 09:30:00");
  ServerUser* userByMobile(const std::string& mobile);
  const ServerUser* userByMobile(const std::string& mobile) const;

  // An HTTP request as the server answers it.
  server::Reply respond(const server::Request& request);

 private:
  class Memory;
  std::unique_ptr<Memory> memory_;
  std::unique_ptr<server::AccountRules> rules_;
  std::int64_t nextId_ = 100;
};

}  // namespace vantrel::test
