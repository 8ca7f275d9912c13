#pragma once

#include "app/account/policies_state.h"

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
