#pragma once

#include "server/rules/store.h"

#include <QSqlDatabase>
#include <QString>

namespace vantrel::server {

struct AccountRow {
  User user;
  std::string createdAt;
  int activeSessions = 0;
};

// The server's data in one SQLite file, in WAL mode with full syncs, so a committed change
// survives the process being killed. Several processes (the server and the admin commands) may
// open it at once.
// The sentence for a damaged database file: which, what is wrong, and what the staff can do.
std::string damageAdvice(const QString& path, const QString& detail);

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const QString& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  void transaction(const std::function<void()>& work) override;
  std::optional<User> userByMobile(const std::string& mobile) override;
  std::optional<User> userById(std::int64_t id) override;
  std::int64_t addUser(const User& user) override;
  void saveUser(const User& user) override;
  void deleteUser(std::int64_t id) override;
  void saveChannelDocument(std::int64_t userId, const QByteArray& document) override;
  std::optional<Session> sessionByToken(const std::string& tokenHash) override;
  std::vector<Session> sessionsOf(std::int64_t userId) override;
  std::int64_t addSession(const Session& session) override;
  void saveSession(const Session& session) override;
  std::vector<Announcement> announcements(std::int64_t userId) override;
  void markRead(std::int64_t userId, std::int64_t announcementId, const std::string& at) override;
  Json published(const std::string& name) override;
  std::optional<QByteArray> helpImage(std::int64_t id) override;

  // What the quick check finds wrong with the file, with what to do; none when it is sound.
  std::optional<std::string> damage();

  // For the staff's commands.
  std::vector<AccountRow> accounts();
  std::optional<QByteArray> channelDocument(std::int64_t userId);
  std::int64_t addAnnouncement(const Announcement& announcement);
  void publish(const std::string& name, const Json& value);
  void setHelpImage(std::int64_t id, const QByteArray& image);

 private:
  QSqlDatabase db_;
  QString connection_;
  int depth_ = 0;
};

}  // namespace vantrel::server
