#include "server/sqlite_store.h"

#include "server/rules/content.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace vantrel::server {
namespace {

// Each statement uses IF NOT EXISTS, so running them on every open leaves an existing file as it
// is. The ON DELETE CASCADE clauses act only because the constructor turns foreign_keys on.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, mobile TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL, email TEXT NOT NULL DEFAULT '', password_hash TEXT NOT NULL,"
    " announcements INTEGER NOT NULL DEFAULT 1, channel TEXT NOT NULL DEFAULT 'null', created_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, token_hash TEXT NOT NULL UNIQUE,"
    " device_name TEXT, device_os TEXT, signed_in_at TEXT NOT NULL, last_seen_at TEXT NOT NULL,"
    " active INTEGER NOT NULL, expires_at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_of_user ON sessions(user_id)",
    "CREATE TABLE IF NOT EXISTS channel_documents (user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,"
    " document BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS announcements (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL,"
    " body TEXT NOT NULL, destination TEXT NOT NULL, button_label TEXT NOT NULL, created_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS read_marks (user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
    " announcement_id INTEGER NOT NULL REFERENCES announcements(id) ON DELETE CASCADE, read_at TEXT NOT NULL,"
    " PRIMARY KEY (user_id, announcement_id))",
    "CREATE TABLE IF NOT EXISTS published (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS help_images (id INTEGER PRIMARY KEY, image BLOB NOT NULL)",
};

// Anything but a JSON string, such as null or a number, is stored as SQL NULL.
QVariant textOrNull(const Json& value) {
  return value.is_string() ? QVariant(QString::fromStdString(value.get<std::string>())) : QVariant();
}

Json jsonOrNull(const QVariant& value) {
  return value.isNull() ? Json(nullptr) : Json(value.toString().toStdString());
}

// Parses with exceptions turned off, so malformed stored text yields a discarded value, returned
// as null instead of throwing.
Json parsed(const QVariant& value) {
  Json json = Json::parse(value.toString().toStdString(), nullptr, false);
  return json.is_discarded() ? Json(nullptr) : json;
}

QVariant dumped(const Json& value) { return QString::fromStdString(value.dump()); }

QVariant str(const std::string& value) { return QString::fromStdString(value); }

// SQLite's codes for a file that is not a sound database.
bool isDamage(const QSqlError& error) {
  // SQLite's extended result codes keep the primary code in the low 8 bits, so the mask also
  // matches their variants.
  const int code = error.nativeErrorCode().toInt() & 0xff;
  return code == 11 || code == 26;  // SQLITE_CORRUPT, SQLITE_NOTADB
}

[[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& error) {
  const std::string what = "SQLite: " + error.text().toStdString();
  if (!isDamage(error)) throw std::runtime_error(what);
  // Said once a minute at most, so a damaged file met by every request does not flood the log.
  static std::atomic<qint64> lastSaid{0};
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // compare_exchange lets only one thread that saw the old time print. The others skip printing,
  // but all of them still throw.
  qint64 said = lastSaid.load();
  if (now - said >= 60 && lastSaid.compare_exchange_strong(said, now))
    std::fprintf(stderr, "vantrel-server: %s\n", damageAdvice(db.databaseName(), error.text()).c_str());
  throw DamagedStore(what);
}

}  // namespace

std::string damageAdvice(const QString& path, const QString& detail) {
  return "the database " + path.toStdString() + " is damaged (" + detail.toStdString() +
         "). Stop the server and restore the file from a backup, or move it aside to start with no accounts.";
}

// The statement runs in the constructor, so a temporary such as SqlQuery(db_, "...") executes and
// is dropped at once.
class SqlQuery : public QSqlQuery {
 public:
  SqlQuery(QSqlDatabase& db, const char* sql, std::initializer_list<QVariant> values = {}) : QSqlQuery(db), db_(db) {
    // Forward-only: rows are read once and not cached.
    setForwardOnly(true);
    if (!prepare(QString::fromLatin1(sql))) fail(db, lastError());
    for (const QVariant& value : values) addBindValue(value);
    if (!exec()) fail(db, lastError());
  }

  // The next row; a damaged page may show only while rows are read.
  bool next() {
    // Qt reports the end of the rows and a read error the same way, so lastError tells them apart.
    if (QSqlQuery::next()) return true;
    if (lastError().isValid()) fail(db_, lastError());
    return false;
  }

 private:
  QSqlDatabase& db_;
};

SqliteStore::SqliteStore(const QString& path) {
  static std::atomic<int> count{0};
  // Qt keeps connections in a process-wide registry by name, so each store takes its own name and
  // does not replace another's.
  connection_ = QStringLiteral("vantrel-store-%1").arg(++count);
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db_.setDatabaseName(path);
  // A writer in another process holds the lock for at most 10000 ms before this connection's
  // statement fails as busy.
  db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
  if (!db_.open()) fail(db_, db_.lastError());
  // These run before any transaction: SQLite does not change journal_mode or foreign_keys inside
  // one.
  SqlQuery(db_, "PRAGMA journal_mode=WAL");
  SqlQuery(db_, "PRAGMA synchronous=FULL");
  SqlQuery(db_, "PRAGMA foreign_keys=ON");
  transaction([&] {
    for (const char* statement : kSchema) SqlQuery(db_, statement);
    // OR IGNORE seeds only missing names, so values already published are kept.
    for (const auto& [name, value] : defaultContent())
      SqlQuery(db_, "INSERT OR IGNORE INTO published (name, value) VALUES (?, ?)", {str(name), dumped(value)});
  });
}

std::optional<std::string> SqliteStore::damage() {
  // A sound file gives the single row "ok". At most three problems are gathered into the advice.
  SqlQuery q(db_, "PRAGMA quick_check");
  QStringList problems;
  while (q.next() && problems.size() < 3) problems << q.value(0).toString();
  if (problems == QStringList{"ok"}) return std::nullopt;
  return damageAdvice(db_.databaseName(), problems.join("; "));
}

SqliteStore::~SqliteStore() {
  // removeDatabase expects no handle to the connection to remain, so db_ is closed and emptied
  // first.
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

void SqliteStore::transaction(const std::function<void()>& work) {
  // A nested call joins the outer transaction, which commits or rolls back for both.
  if (depth_ > 0) return work();
  // Taking the write lock at the start keeps two writers from deadlocking on an upgrade.
  SqlQuery(db_, "BEGIN IMMEDIATE");
  ++depth_;
  try {
    work();
    // depth_ drops before COMMIT. If COMMIT throws, the catch sets it to 0 anyway.
    --depth_;
    SqlQuery(db_, "COMMIT");
  } catch (...) {
    // The rollback uses a plain QSqlQuery whose errors are ignored, so it cannot throw over the
    // exception being rethrown.
    depth_ = 0;
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

// Reads columns by position, in the order of USER_COLUMNS.
static User userOf(const QSqlQuery& q) {
  User user;
  user.id = q.value(0).toLongLong();
  user.mobile = q.value(1).toString().toStdString();
  user.name = q.value(2).toString().toStdString();
  user.email = q.value(3).toString().toStdString();
  user.passwordHash = q.value(4).toString().toStdString();
  user.announcements = q.value(5).toBool();
  user.channel = parsed(q.value(6));
  return user;
}

#define USER_COLUMNS "id, mobile, name, email, password_hash, announcements, channel"

std::optional<User> SqliteStore::userByMobile(const std::string& mobile) {
  SqlQuery q(db_, "SELECT " USER_COLUMNS " FROM users WHERE mobile = ?", {str(mobile)});
  return q.next() ? std::optional(userOf(q)) : std::nullopt;
}

std::optional<User> SqliteStore::userById(std::int64_t id) {
  SqlQuery q(db_, "SELECT " USER_COLUMNS " FROM users WHERE id = ?", {qint64(id)});
  return q.next() ? std::optional(userOf(q)) : std::nullopt;
}

std::int64_t SqliteStore::addUser(const User& user) {
  // Stored as UTC text, for example "2024-05-01 09:30:00".
  const QString created = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  SqlQuery q(db_,
             "INSERT INTO users (mobile, name, email, password_hash, announcements, channel, created_at)"
             " VALUES (?, ?, ?, ?, ?, ?, ?)",
             {str(user.mobile), str(user.name), str(user.email), str(user.passwordHash), user.announcements,
              dumped(user.channel), created});
  // The rowid SQLite gave the new row.
  return q.lastInsertId().toLongLong();
}

void SqliteStore::saveUser(const User& user) {
  // Only name, email, announcements and channel change. Mobile, password hash and creation time
  // stay as stored.
  SqlQuery(db_, "UPDATE users SET name = ?, email = ?, announcements = ?, channel = ? WHERE id = ?",
           {str(user.name), str(user.email), user.announcements, dumped(user.channel), qint64(user.id)});
}

void SqliteStore::deleteUser(std::int64_t id) { SqlQuery(db_, "DELETE FROM users WHERE id = ?", {qint64(id)}); }

void SqliteStore::saveChannelDocument(std::int64_t userId, const QByteArray& document) {
  // One document per user: a second save replaces the first.
  SqlQuery(db_, "INSERT OR REPLACE INTO channel_documents (user_id, document) VALUES (?, ?)",
           {qint64(userId), document});
}

#define SESSION_COLUMNS "id, user_id, token_hash, device_name, device_os, signed_in_at, last_seen_at, active, expires_at"

static Session sessionOf(const QSqlQuery& q) {
  Session s;
  s.id = q.value(0).toLongLong();
  s.userId = q.value(1).toLongLong();
  s.tokenHash = q.value(2).toString().toStdString();
  s.deviceName = jsonOrNull(q.value(3));
  s.deviceOs = jsonOrNull(q.value(4));
  s.signedInAt = q.value(5).toString().toStdString();
  s.lastSeenAt = q.value(6).toString().toStdString();
  s.active = q.value(7).toBool();
  s.expiresAt = q.value(8).toLongLong();
  return s;
}

std::optional<Session> SqliteStore::sessionByToken(const std::string& tokenHash) {
  SqlQuery q(db_, "SELECT " SESSION_COLUMNS " FROM sessions WHERE token_hash = ?", {str(tokenHash)});
  return q.next() ? std::optional(sessionOf(q)) : std::nullopt;
}

std::vector<Session> SqliteStore::sessionsOf(std::int64_t userId) {
  // Newest first, since ids grow with each insert.
  SqlQuery q(db_, "SELECT " SESSION_COLUMNS " FROM sessions WHERE user_id = ? ORDER BY id DESC", {qint64(userId)});
  std::vector<Session> found;
  while (q.next()) found.push_back(sessionOf(q));
  return found;
}

std::int64_t SqliteStore::addSession(const Session& s) {
  SqlQuery q(db_,
             "INSERT INTO sessions (user_id, token_hash, device_name, device_os, signed_in_at, last_seen_at, active,"
             " expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {qint64(s.userId), str(s.tokenHash), textOrNull(s.deviceName), textOrNull(s.deviceOs), str(s.signedInAt),
              str(s.lastSeenAt), s.active, qint64(s.expiresAt)});
  return q.lastInsertId().toLongLong();
}

void SqliteStore::saveSession(const Session& s) {
  // Only the last-seen time and the active flag are written back.
  SqlQuery(db_, "UPDATE sessions SET last_seen_at = ?, active = ? WHERE id = ?",
           {str(s.lastSeenAt), s.active, qint64(s.id)});
}

std::vector<Announcement> SqliteStore::announcements(std::int64_t userId) {
  // The LEFT JOIN keeps unread announcements, with read_at as NULL and so null JSON. The
  // read_marks key (user_id, announcement_id) gives each announcement at most one row.
  SqlQuery q(db_,
             "SELECT a.id, a.title, a.body, a.destination, a.button_label, a.created_at, r.read_at"
             " FROM announcements a LEFT JOIN read_marks r ON r.announcement_id = a.id AND r.user_id = ?"
             " ORDER BY a.id DESC",
             {qint64(userId)});
  std::vector<Announcement> found;
  while (q.next())
    found.push_back({.id = q.value(0).toLongLong(),
                     .title = q.value(1).toString().toStdString(),
                     .body = q.value(2).toString().toStdString(),
                     .destination = parsed(q.value(3)),
                     .buttonLabel = parsed(q.value(4)),
                     .createdAt = q.value(5).toString().toStdString(),
                     .readAt = jsonOrNull(q.value(6))});
  return found;
}

void SqliteStore::markRead(std::int64_t userId, std::int64_t announcementId, const std::string& at) {
  // OR IGNORE keeps the time of the first read when an announcement is marked again.
  SqlQuery(db_, "INSERT OR IGNORE INTO read_marks (user_id, announcement_id, read_at) VALUES (?, ?, ?)",
           {qint64(userId), qint64(announcementId), str(at)});
}

Json SqliteStore::published(const std::string& name) {
  SqlQuery q(db_, "SELECT value FROM published WHERE name = ?", {str(name)});
  // A missing name and unreadable stored text both give null.
  return q.next() ? parsed(q.value(0)) : Json(nullptr);
}

std::optional<QByteArray> SqliteStore::helpImage(std::int64_t id) {
  SqlQuery q(db_, "SELECT image FROM help_images WHERE id = ?", {qint64(id)});
  return q.next() ? std::optional(q.value(0).toByteArray()) : std::nullopt;
}

std::vector<AccountRow> SqliteStore::accounts() {
  // Columns 7 and 8 follow the seven USER_COLUMNS. A session is counted only while active and with
  // expires_at later than now in epoch seconds, so one expiring exactly now is not counted.
  SqlQuery q(db_,
             "SELECT " USER_COLUMNS ", created_at, (SELECT count(*) FROM sessions s WHERE s.user_id = users.id AND"
             " s.active AND s.expires_at > ?) FROM users ORDER BY id",
             {QDateTime::currentSecsSinceEpoch()});
  std::vector<AccountRow> rows;
  while (q.next()) rows.push_back({userOf(q), q.value(7).toString().toStdString(), q.value(8).toInt()});
  return rows;
}

std::optional<QByteArray> SqliteStore::channelDocument(std::int64_t userId) {
  SqlQuery q(db_, "SELECT document FROM channel_documents WHERE user_id = ?", {qint64(userId)});
  return q.next() ? std::optional(q.value(0).toByteArray()) : std::nullopt;
}

std::int64_t SqliteStore::addAnnouncement(const Announcement& a) {
  SqlQuery q(db_,
             "INSERT INTO announcements (title, body, destination, button_label, created_at) VALUES (?, ?, ?, ?, ?)",
             {str(a.title), str(a.body), dumped(a.destination), dumped(a.buttonLabel), str(a.createdAt)});
  return q.lastInsertId().toLongLong();
}

void SqliteStore::publish(const std::string& name, const Json& value) {
  // Replaces any value already published under the name, including a seeded default.
  SqlQuery(db_, "INSERT OR REPLACE INTO published (name, value) VALUES (?, ?)", {str(name), dumped(value)});
}

void SqliteStore::setHelpImage(std::int64_t id, const QByteArray& image) {
  SqlQuery(db_, "INSERT OR REPLACE INTO help_images (id, image) VALUES (?, ?)", {qint64(id), image});
}

}  // namespace vantrel::server
