#pragma once

#include "app/account/account_api.h"
#include "app/core/settled.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace vantrel {

class MessageBar;

// The documents of a documents answer by slug: elements that are not objects are skipped, a
// "slug" that is not a string counts as its text, and a later document replaces an earlier one.
using PolicyDocuments = std::map<QString, Json>;
PolicyDocuments documentsBySlug(const Json& documents);

// What a document page shows: the title, "Version " and the version, then the body, each value
// as its text; a missing title or version leaves its line out.
QString documentText(const Json& document);

// The published documents of a policies page, and deleting the account from its index.
class PublishedPoliciesState : public QObject {
  Q_OBJECT

 public:
  enum class Load { Running, Failed, Done };
  // Asks for the password before a deletion; none when cancelled.
  using AskPassword = std::function<QFuture<std::optional<QString>>()>;

  PublishedPoliciesState(AccountApi& api, AskPassword askPassword, QPointer<MessageBar> messages,
                         QObject* parent = nullptr);

  Load loadState() const { return load_; }
  const PolicyDocuments& documents() const { return documents_; }
  bool signedIn() const { return api_.user().has_value(); }
  bool deleting() const { return deleting_; }
  const std::optional<QString>& message() const { return message_; }
  bool messageIsError() const { return messageIsError_; }

  // Fetches the documents anew; only the latest load applies its answer.
  QFuture<void> load();
  // Asks for the password and deletes the signed-in account. Never fails.
  QFuture<void> deleteAccount();

 Q_SIGNALS:
  void changed();

 private:
  void settleDeletion(const Settled<Json>& answer);

  AccountApi& api_;
  AskPassword askPassword_;
  QPointer<MessageBar> messages_;
  Load load_ = Load::Running;
  PolicyDocuments documents_;
  bool deleting_ = false;
  std::optional<QString> message_;
  bool messageIsError_ = false;
  Latest loads_;
};

}  // namespace vantrel
