#pragma once

#include "app/ui/routes.h"

#include <QList>

namespace vantrel {

class AccountIdentity;
class FeaturedFeed;
class MessageBar;

// What the gallery's pages are handed by the root. Routes and the message bar outlive every page.
struct ShellContext {
  const Routes* routes = nullptr;
  MessageBar* messages = nullptr;
  FeaturedFeed* featured = nullptr;  // none: the built-in featured list
  const AccountIdentity* account = nullptr;  // none: always the guest

  QList<int> featuredIds() const;
};

}  // namespace vantrel
