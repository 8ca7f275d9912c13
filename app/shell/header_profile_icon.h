#pragma once

#include "app/core/account_identity.h"
#include "app/core/settled.h"
#include "app/core/ordered_map.h"

#include <QFuture>
#include <QImage>
#include <QToolButton>

#include <functional>
#include <optional>

namespace vantrel {

// The profile button of the home screen's and the themes page's bars: the profile logo of whoever
// is signed in (the guest's when nobody is) in a 32 × 32 circle, or the account icon when there is
// none or it cannot be decoded. Reloads on every account change and every saved profile; only the newest reload
// applies its answer.
class HeaderProfileIcon : public QToolButton {
  Q_OBJECT

 public:
  // The profile of whoever is signed in (the guest when nobody is), as the store reads it.
  using ProfileLoader = std::function<QFuture<StringMap>(const std::optional<AccountUser>& user)>;

  HeaderProfileIcon(const AccountIdentity* account, QString documents, QWidget* parent = nullptr);
  // With the profiles read by `load` instead of the store of `documents`.
  HeaderProfileIcon(const AccountIdentity* account, ProfileLoader load, QWidget* parent = nullptr);

  // Completes once this reload applied its answer or was overtaken; never fails.
  QFuture<void> reload();

  const std::optional<QString>& logoPath() const { return logoPath_; }
  bool showsPicture() const { return !picture_.isNull(); }
  // How many reloads were started.
  int reloads() const { return reloads_; }

 private:
  void display(std::optional<QString> path, QImage picture);

  const AccountIdentity* account_;
  ProfileLoader load_;
  std::optional<QString> logoPath_;
  QImage picture_;
  Latest latest_;
  int reloads_ = 0;
};

}  // namespace vantrel
