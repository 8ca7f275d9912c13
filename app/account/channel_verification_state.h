#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "app/account/account_api.h"

namespace vantrel {

// The rules of a channel's verification record and of a submission.
namespace channelrules {

inline constexpr qint64 maxDocumentBytes = 2097152;

// "Choose a document under 2 MB."
QString documentTooLarge();
// The one sentence for every check that fails before a submission is sent.
QString checkSentence();

// Empty, or exactly four digits from 1800 up to `currentYear`.
bool validYear(const QString& year, int currentYear);
// The checks before a submission, in the order they are made.
bool canSubmit(const QString& name, const QString& year, const QString& number, bool documentChosen, int currentYear);

// A record's value as the fields show it: a text as it is, a number in its digits, else empty.
QString valueText(const Json& record, const char* key);
// "approved", "pending", "rejected", or empty for anything else (nothing submitted yet).
QString status(const Json& record);
// Whether the server keeps a document for the channel: the number 1 or the text "1".
bool hasDocument(const Json& record);
// The page's heading for a record.
QString heading(const Json& record);

// What the status tile shows for the answer of "channel_status" (none while it runs).
struct TileText {
  bool approved = false;
  QString title;
  QString subtitle;
};
TileText tileText(const std::optional<Json>& answer, bool failed);

// Reads a chosen document: a regular pdf, jpg, jpeg or png file of at most maxDocumentBytes,
// by its reported size and again by the bytes read. Fails with a sentence.
QByteArray readDocument(const QString& path);

}  // namespace channelrules

// "channel_status" through the account service; the status tile and the export notice ask it.
QFuture<Json> channelStatusRequest(AccountApi& api);

// What the channel verification page knows and does; the page draws it and forwards input.
class ChannelVerificationState : public QObject {
  Q_OBJECT

 public:
  struct Services {
    // The file-open dialog for one document: the chosen path, or empty when cancelled.
    std::function<QFuture<QString>()> chooseDocument;
    std::function<void(const QString&)> messageBar;
    std::function<int()> currentYear;  // of the local calendar when not given
  };

  ChannelVerificationState(AccountApi& api, Services services, QObject* parent = nullptr);

  bool signedIn() const { return api_.user().has_value(); }

  // The fields as typed; load() replaces them with the stored record's values.
  QString name, number, year;

  const std::optional<QString>& document() const { return document_; }  // base64
  const std::optional<QString>& documentName() const { return documentName_; }
  const std::optional<QString>& errorText() const { return errorText_; }
  const std::optional<Json>& channel() const { return channel_; }
  bool busy() const { return running_ > 0; }

  // Never fail.
  QFuture<void> load();
  QFuture<void> pick();
  QFuture<void> submit();

 Q_SIGNALS:
  void changed();
  // load() replaced the fields' texts.
  void fieldsReplaced();

 private:
  void begin();
  void end();
  void setError(const std::exception_ptr& failure);

  AccountApi& api_;
  Services services_;
  std::optional<QString> document_;
  std::optional<QString> documentName_;
  std::optional<QString> errorText_;
  std::optional<Json> channel_;
  int running_ = 0;
};

}  // namespace vantrel
