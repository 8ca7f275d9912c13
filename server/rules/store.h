#pragma once

#include "json/json.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::server {

using vantrel::Json;

struct User {
  std::int64_t id = 0;
  std::string name;
  std::string mobile;  // "+91" and 10 digits
  std::string email;
  std::string passwordHash;
  bool announcements = true;
  Json channel;  // the channel record as the API sends it; null until submitted
};

struct Session {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string tokenHash;
  Json deviceName;  // string, or null
  Json deviceOs;
  std::string signedInAt;  // "YYYY-MM-DD HH:MM:SS", UTC
  std::string lastSeenAt;
  bool active = true;
  std::int64_t expiresAt = 0;  // epoch seconds; 0 never expires
};

struct Announcement {
  std::int64_t id = 0;
  std::string title;
  std::string body;
  Json destination;
  Json buttonLabel;
  std::string createdAt;
  Json readAt;  // when the user asked about read it, or null
};

// A store whose file is damaged: no retry helps, the staff must restore it.
struct DamagedStore : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the accounts and the published content live. Every call may throw; `transaction` keeps
// all or nothing of what its work changed.
class Store {
 public:
  virtual ~Store() = default;
  virtual void transaction(const std::function<void()>& work) = 0;

  virtual std::optional<User> userByMobile(const std::string& mobile) = 0;
  virtual std::optional<User> userById(std::int64_t id) = 0;
  virtual std::int64_t addUser(const User& user) = 0;
  virtual void saveUser(const User& user) = 0;
  // With its sessions, read marks and channel document.
  virtual void deleteUser(std::int64_t id) = 0;
  virtual void saveChannelDocument(std::int64_t userId, const QByteArray& document) = 0;

  virtual std::optional<Session> sessionByToken(const std::string& tokenHash) = 0;
  virtual std::vector<Session> sessionsOf(std::int64_t userId) = 0;  // newest first
  virtual std::int64_t addSession(const Session& session) = 0;
  virtual void saveSession(const Session& session) = 0;

  // Newest first, with this user's read marks.
  virtual std::vector<Announcement> announcements(std::int64_t userId) = 0;
  virtual void markRead(std::int64_t userId, std::int64_t announcementId, const std::string& at) = 0;

  // Published content by name: "terms", "privacy", "app-settings", "featured", "help-resources",
  // "documents". Null when none was published.
  virtual Json published(const std::string& name) = 0;
  virtual std::optional<QByteArray> helpImage(std::int64_t id) = 0;
};

}  // namespace vantrel::server
