#pragma once

#include "app/account/account_api.h"
#include "app/core/settled.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vantrel {

class MessageBar;

// One published document the index lists, in the index's order.
struct PolicySlug {
  const char* slug;
  const char* title;
  const char* description;
  const char* icon;
};
const std::array<PolicySlug, 7>& policySlugs();
// The entry of a slug; none for a slug the index does not list.
const PolicySlug* policySlug(const QString& slug);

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

// The published policies: the index of every document (empty slug) with "Delete account" for a
// signed-in user, or the one document of a slug.
class PublishedPoliciesPage : public QWidget {
  Q_OBJECT

 public:
  PublishedPoliciesPage(const QString& slug, AccountApi& api, MessageBar& messages, QWidget* parent = nullptr);

  const QString& slug() const { return slug_; }
  PublishedPoliciesState& state() const { return *state_; }

 private:
  void rebuild();
  QWidget* buildIndex();
  QFuture<std::optional<QString>> askPassword();

  QString slug_;
  PublishedPoliciesState* state_;
  QStackedWidget* body_;
  QLabel* message_;
  QPushButton* delete_;
};

// One document from documents already loaded, as the index opens it.
class PublishedDocumentPage : public QWidget {
  Q_OBJECT

 public:
  PublishedDocumentPage(const QString& slug, const PolicyDocuments& documents, QWidget* parent = nullptr);
};

}  // namespace vantrel
