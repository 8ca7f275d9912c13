#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {

using Json = nlohmann::ordered_json;

struct ServerUser {
  std::int64_t id = 0;
  std::string name;
  std::string mobile;  // "+91" and 10 digits
  std::string email;
  std::string password;
  bool announcements = true;
  Json channel;  // null until submitted
};

struct ServerSession {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string token;
  Json deviceName;  // string, or null for an old sign-in
  Json deviceOs;
  std::string signedInAt;  // "YYYY-MM-DD HH:MM:SS", UTC
  std::string lastSeenAt;
  bool active = true;
};

struct ServerAnnouncement {
  std::int64_t id = 0;
  std::string title;
  std::string body;
  Json destination;
  Json buttonLabel;
  std::string createdAt;
  std::set<std::int64_t> readBy;  // user ids
};

// What the server answers to an account action.
struct Answer {
  int status = 200;
  Json body;
};

// A feed's answer.
struct FeedAnswer {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
};

// The server's accounts and feeds, all in memory.
struct ServerState {
  ServerState();

  std::vector<ServerUser> users;
  std::vector<ServerSession> sessions;
  std::vector<ServerAnnouncement> announcements;
  Json terms;
  Json privacy;
  Json appSettings;
  Json featured;
  Json helpResources;
  Json documents;
  QByteArray helpImage;  // a PNG
  int deviceLimit = 3;
  int devicePageSize = 10;
  int inboxPageSize = 20;

  ServerUser& addUser(const std::string& mobile, const std::string& password, const std::string& name,
                      const std::string& email = "");
  ServerSession& addSession(std::int64_t userId, Json deviceName, const std::string& signedInAt, bool active = true);
  ServerAnnouncement& addAnnouncement(const std::string& title, const std::string& body,
                                      const std::string& createdAt = "2026-01-05 09:30:00");
  ServerUser* userByMobile(const std::string& mobile);
  const ServerUser* userByMobile(const std::string& mobile) const;
  std::vector<const ServerSession*> activeSessions(std::int64_t userId) const;

  Answer handle(const std::string& action, const Json& body, const std::string& bearerToken);
  FeedAnswer feed(const std::string& file) const;

 private:
  ServerUser* userOfToken(const std::string& token, ServerSession** session = nullptr);
  Json userJson(const ServerUser& user) const;
  Json deviceJson(const ServerSession& session, const ServerSession* current) const;
  Json announcementJson(const ServerAnnouncement& a, std::int64_t userId) const;
  Answer login(const Json& body);
  Answer registerUser(const Json& body);
  Answer authorised(const std::string& action, const Json& body, ServerUser& user, ServerSession& session);
  std::int64_t nextId_ = 100;
};

}  // namespace vantrel::test
