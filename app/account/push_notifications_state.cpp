#include "app/account/push_notifications_state.h"

#include "app/account/notification_link.h"
#include "app/account/push_notifications.h"
#include "app/core/promises.h"

#include <QPointer>
#include <QTimer>

namespace vantrel {
namespace {

const QString kInvalidResponse = QStringLiteral("The account service returned an invalid response.");
const QString kUnableToComplete = QStringLiteral("Unable to complete this request. Please try again.");

QString sentenceOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Failure& f) {
    return f.sentence();
  } catch (...) {
    return kUnableToComplete;
  }
}

// The reply's "items": a list of objects (none counts as empty).
std::vector<Json> itemsOf(const Json& reply) {
  const Json items = reply.value("items", Json::array());
  if (items.is_null()) return {};
  if (!items.is_array()) throw Failure(kInvalidResponse);
  std::vector<Json> found;
  for (const Json& item : items) {
    if (!item.is_object()) throw Failure(kInvalidResponse);
    found.push_back(item);
  }
  return found;
}

Json idBody(const char* key, const Json& item) {
  return {{key, announcement::textForm(item.value("id", Json())).toStdString()}};
}

}  // namespace

NotificationsState::NotificationsState(VantrelPush& push, std::optional<Json> initialItem, Links links,
                                       QObject* parent)
    : QObject(parent), push_(push), api_(push.api()), initialItem_(std::move(initialItem)), links_(std::move(links)) {
  connect(&api_, &AccountApi::changed, this, &NotificationsState::accountChanged);
}

bool NotificationsState::signedIn() const { return api_.user().has_value(); }

std::optional<Json> NotificationsState::userId() const {
  const std::optional<AccountUser> user = api_.user();
  if (!user) return std::nullopt;
  return user->is_object() ? user->value("id", Json()) : Json();
}

void NotificationsState::accountChanged() {
  ++generation_;
  items_.clear();
  hasMore_ = false;
  errorText_.reset();
  loading_ = false;
  Q_EMIT changed();
  load();
}

void NotificationsState::resumed() { push_.sync(); }

QFuture<void> NotificationsState::load(bool next) {
  if (loading_ || !signedIn()) return QtFuture::makeReadyFuture();
  loading_ = true;
  errorText_.reset();
  Q_EMIT changed();
  Json body = Json::object();
  if (next && !items_.empty() && announcement::hasId(items_.back()))
    body["before_id"] = announcement::textForm(items_.back()["id"]).toStdString();
  const int generation = generation_;
  auto done = promises::make<void>();
  QPointer<NotificationsState> self(this);
  api_.request(QStringLiteral("push_inbox"), body).then(this, [self, generation, next, done](QFuture<Json> reply) {
    if (!self || self->generation_ != generation) return done->finish();
    try {
      const Json answer = reply.result();
      std::vector<Json> page = itemsOf(answer);
      if (!self->initialShown_ && self->initialItem_) {
        self->initialShown_ = true;
        QTimer::singleShot(0, self, [self] {
          if (self) self->showNotification(*self->initialItem_);
        });
      }
      if (!next) self->items_.clear();
      for (Json& item : page) self->items_.push_back(std::move(item));
      self->enabled_ = answer.value("enabled", Json()) == Json(true);
      self->hasMore_ = answer.value("more", Json()) == Json(true);
    } catch (...) {
      self->errorText_ = sentenceOf(std::current_exception());
    }
    self->loading_ = false;
    Q_EMIT self->changed();
    done->finish();
  });
  return done->future();
}

QFuture<void> NotificationsState::showNotification(const Json& item) {
  const std::optional<Json> who = userId();
  if (!who) return QtFuture::makeReadyFuture();
  auto done = promises::make<void>();
  auto shown = std::make_shared<Json>(item);
  QPointer<NotificationsState> self(this);

  auto show = [self, shown, done](const std::optional<QUrl>& link) {
    if (!self || !self->links_.showAnnouncement) return done->finish();
    self->links_.showAnnouncement(*shown, link).then(self, [self, done] {
      if (self) self->load().then([done] { done->finish(); });
      else done->finish();
    });
  };
  auto markRead = [self, shown, who, done, show] {
    if (!self || self->userId() != who) return done->finish();
    std::optional<QUrl> link = notificationLink(announcement::textForm(shown->value("destination", Json())));
    if (!link) link = notificationLink(announcement::textForm(shown->value("body", Json())));
    if (!announcement::hasId(*shown)) return show(link);
    self->api_.request(QStringLiteral("push_read"), idBody("id", *shown))
        .then(self, [self, show, link](QFuture<Json> reply) {
          try {
            reply.result();
            if (self) self->push_.refreshUnread();
          } catch (...) {
          }
          show(link);
        });
  };
  if (!announcement::hasId(item)) {
    markRead();
    return done->future();
  }
  api_.request(QStringLiteral("push_detail"), idBody("id", item)).then(this, [shown, markRead](QFuture<Json> reply) {
    try {
      const Json full = reply.result().value("item", Json());
      if (full.is_object()) *shown = full;
    } catch (...) {
    }
    markRead();
  });
  return done->future();
}

QFuture<void> NotificationsState::markAllRead() {
  if (items_.empty() || loading_) return QtFuture::makeReadyFuture();
  loading_ = true;
  Q_EMIT changed();
  const int generation = generation_;
  auto done = promises::make<void>();
  QPointer<NotificationsState> self(this);
  auto finish = [self, generation, done](std::optional<QString> failure) {
    if (!self || self->generation_ != generation) return done->finish();
    if (failure) self->errorText_ = failure;
    self->loading_ = false;
    Q_EMIT self->changed();
    self->load().then([done] { done->finish(); });
  };
  api_.request(QStringLiteral("push_read_all"), {{"through_id", idBody("id", items_.front())["id"]}})
      .then(this, [self, finish](QFuture<Json> reply) {
        try {
          reply.result();
        } catch (...) {
          return finish(sentenceOf(std::current_exception()));
        }
        if (!self) return finish(std::nullopt);
        self->push_.refreshUnread().then(self, [finish] { finish(std::nullopt); });
      });
  return done->future();
}

QFuture<void> NotificationsState::preference(bool value) {
  if (loading_) return QtFuture::makeReadyFuture();
  loading_ = true;
  errorText_.reset();
  Q_EMIT changed();
  const int generation = generation_;
  auto done = promises::make<void>();
  QPointer<NotificationsState> self(this);
  push_.setEnabled(value).then(this, [self, generation, value, done](QFuture<void> switched) {
    if (!self || self->generation_ != generation) return done->finish();
    try {
      switched.waitForFinished();
      self->enabled_ = value;
    } catch (...) {
      self->errorText_ = sentenceOf(std::current_exception());
    }
    self->loading_ = false;
    Q_EMIT self->changed();
    done->finish();
  });
  return done->future();
}

QFuture<void> NotificationsState::openLink(const QUrl& link) {
  if (!links_.openLink) return QtFuture::makeReadyFuture();
  auto done = promises::make<void>();
  QPointer<NotificationsState> self(this);
  links_.openLink(link.toString(QUrl::FullyEncoded)).then(this, [self, done](QFuture<void> opened) {
    try {
      opened.waitForFinished();
    } catch (...) {
      if (self && self->links_.message) self->links_.message(QStringLiteral("Could not open the link. Please try again."));
    }
    done->finish();
  });
  return done->future();
}

QString NotificationsState::linkLabel(const Json& item) {
  const Json label = item.value("button_label", Json());
  if (label.is_string()) {
    const QString text = QString::fromStdString(label.get<std::string>());
    if (!text.trimmed().isEmpty()) return text;
  }
  return QStringLiteral("Visit link");
}

QString NotificationsState::title(const Json& item) {
  const QString text = announcement::textForm(item.value("title", Json()));
  return text.isEmpty() ? QStringLiteral("Vantrel") : text;
}

}  // namespace vantrel
