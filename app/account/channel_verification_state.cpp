/*
 * Holds the rules of channel verification and the state the page draws. The channelrules functions
 * read the server's "channel" record defensively, check a submission and read a chosen file.
 * ChannelVerificationState uses them for load, pick and submit through the account service. Each
 * operation brackets its work with begin() and end(), so one counter gives busy() and every finish
 * emits changed(). Failures become a sentence in errorText_ rather than a failed future.
 */
#include "app/account/channel_verification_state.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include "app/account/account_sentences.h"
#include "app/core/promises.h"
#include "app/core/settled.h"

namespace vantrel {
namespace channelrules {

QString documentTooLarge() { return QStringLiteral("Choose a document under 2 MB."); }

QString checkSentence() {
  return QStringLiteral(
      "Enter channel name and a registration copy or number. If you enter a year, use a valid four-digit year.");
}

// Empty passes, so the year stays optional. The loop lets only ASCII 0–9 through before toInt, so
// "+999" or "19a0" fails here; "1799" passes the loop but fails the floor, and anything above
// currentYear fails the ceiling.
bool validYear(const QString& year, int currentYear) {
  if (year.isEmpty()) return true;
  if (year.size() != 4) return false;
  for (const QChar c : year)
    if (c < '0' || c > '9') return false;
  const int value = year.toInt();
  return value >= 1800 && value <= currentYear;
}

// Name and number are judged trimmed, so "  " counts as empty. The year is not trimmed, so " 1999"
// fails as five characters. A document alone satisfies the last check when the number is empty.
bool canSubmit(const QString& name, const QString& year, const QString& number, bool documentChosen, int currentYear) {
  return !name.trimmed().isEmpty() && validYear(year, currentYear) && (!number.trimmed().isEmpty() || documentChosen);
}

// A non-object record, a missing key, and values such as null or arrays all give empty text;
// numbers come through dump(), so 2015 becomes "2015".
QString valueText(const Json& record, const char* key) {
  if (!record.is_object()) return {};
  const auto it = record.find(key);
  if (it == record.end()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  if (it->is_number()) return QString::fromStdString(it->dump());
  return {};
}

QString status(const Json& record) {
  const QString value = valueText(record, "verification_status");
  for (const char* known : {"approved", "pending", "rejected"})
    if (value == QLatin1String(known)) return value;
  return {};
}

// Integer 1, float 1.0 and the text "1" count; 2, "true" or a missing key give false.
bool hasDocument(const Json& record) {
  if (!record.is_object()) return false;
  const auto it = record.find("has_document");
  if (it == record.end()) return false;
  if (it->is_number_integer()) return it->get<std::int64_t>() == 1;
  if (it->is_number_float()) return it->get<double>() == 1.0;
  return it->is_string() && it->get<std::string>() == "1";
}

QString heading(const Json& record) {
  const QString s = status(record);
  if (s == QLatin1String("approved")) return QStringLiteral("Verified channel");
  if (s == QLatin1String("pending")) return QStringLiteral("Under review");
  if (s == QLatin1String("rejected")) return QStringLiteral("Changes requested");
  return QStringLiteral("Verify your channel");
}

// A failed request wins over any status, so nothing shows as approved while failed is true. An
// approved subtitle is the channel's name, which may be empty. A missing answer has no status and
// gets "Submit registration details".
TileText tileText(const std::optional<Json>& answer, bool failed) {
  const Json record = answer && answer->is_object() ? answer->value("channel", Json()) : Json();
  const QString s = status(record);
  if (!failed && s == QLatin1String("approved"))
    return {true, QStringLiteral("Verified channel"), valueText(record, "name")};
  TileText text{false, QStringLiteral("Channel verification"), {}};
  if (failed)
    text.subtitle = QStringLiteral("Tap to check status");
  else if (s == QLatin1String("pending"))
    text.subtitle = QStringLiteral("Pending admin review");
  else if (s == QLatin1String("rejected"))
    text.subtitle = QStringLiteral("Review requested changes");
  else
    text.subtitle = QStringLiteral("Submit registration details");
  return text;
}

// Checks run from cheapest to costliest: the lowercased suffix, so "SCAN.PDF" passes, then that
// the path is a regular file, then the reported size, and only then the open and read.
QByteArray readDocument(const QString& path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  if (suffix != QLatin1String("pdf") && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") &&
      suffix != QLatin1String("png"))
    throw Failure(QStringLiteral("Choose a PDF, JPG or PNG document."));
  if (!info.isFile()) throw Failure(QStringLiteral("The document could not be read."));
  if (info.size() > maxDocumentBytes) throw Failure(documentTooLarge());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Failure(QStringLiteral("The document could not be read."));
  // One byte past the limit is enough to know a file grew beyond it after it was chosen.
  QByteArray bytes = file.read(maxDocumentBytes + 1);
  if (file.error() != QFileDevice::NoError) throw Failure(QStringLiteral("The document could not be read."));
  if (bytes.size() > maxDocumentBytes) throw Failure(documentTooLarge());
  return bytes;
}

}  // namespace channelrules

QFuture<Json> channelStatusRequest(AccountApi& api) {
  return api.request(QStringLiteral("channel_status"), Json::object());
}

ChannelVerificationState::ChannelVerificationState(AccountApi& api, Services services, QObject* parent)
    : QObject(parent), api_(api), services_(std::move(services)) {
  if (!services_.currentYear) services_.currentYear = [] { return QDate::currentDate().year(); };
}

void ChannelVerificationState::begin() {
  ++running_;
  Q_EMIT changed();
}

void ChannelVerificationState::end() {
  running_ = std::max(0, running_ - 1);
  Q_EMIT changed();
}

// Handlers are tried top to bottom: server error, Failure sentence, what() text, else a generic
// sentence. It emits nothing itself; every caller follows it with end(), which does.
void ChannelVerificationState::setError(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AccountFailure& f) {
    errorText_ = f.error();
  } catch (const Failure& f) {
    errorText_ = f.sentence();
  } catch (const std::exception& e) {
    errorText_ = QString::fromUtf8(e.what());
  } catch (...) {
    errorText_ = QString::fromUtf8(account_sentences::kUnableToComplete);
  }
}

// Signed out, it returns at once without touching the fields. On success the record and all three
// fields are replaced and fieldsReplaced() lets the page overwrite its editors; on failure the old
// values stay.
QFuture<void> ChannelVerificationState::load() {
  if (!signedIn()) return QtFuture::makeReadyFuture();
  begin();
  return whenSettled(channelStatusRequest(api_), this, [this](Settled<Json> answer) {
    if (answer.ok()) {
      const Json record = answer.value->value("channel", Json());
      channel_ = record;
      name = channelrules::valueText(record, "name");
      number = channelrules::valueText(record, "registration_number");
      year = channelrules::valueText(record, "registration_year");
      errorText_.reset();
      Q_EMIT fieldsReplaced();
    } else {
      setError(answer.failure);
    }
    end();
  });
}

// The dialog and the read sit behind one promise, so begin() runs once and end() exactly once on
// each path: cancel, read success or read failure.
QFuture<void> ChannelVerificationState::pick() {
  if (!services_.chooseDocument) return QtFuture::makeReadyFuture();
  begin();
  auto done = promises::make<void>();
  whenSettled(services_.chooseDocument(), this, [this, done](Settled<QString> chosen) {
    const QString path = chosen.value.value_or(QString());
    if (path.isEmpty()) {
      end();
      return done->finish();
    }
    // Reading on the global thread pool keeps a large file off the interface's thread.
    auto read = promises::onWorker<QByteArray>(*QThreadPool::globalInstance(),
                                               [path] { return channelrules::readDocument(path); });
    whenSettled(read, this, [this, done, path](Settled<QByteArray> bytes) {
      if (bytes.ok()) {
        // Base64 grows the bytes by a third: 3 bytes become 4 characters, so a 2 MB file gives
        // about 2.8 MB of text. A failed read keeps the earlier document.
        document_ = QString::fromLatin1(bytes.value->toBase64());
        documentName_ = QFileInfo(path).fileName();
        errorText_.reset();
      } else {
        setError(bytes.failure);
      }
      end();
      done->finish();
    });
  });
  return done->future();
}

QFuture<void> ChannelVerificationState::submit() {
  // A failed check emits changed() itself, since no begin()/end() pair runs.
  if (!channelrules::canSubmit(name, year, number, document_.has_value(), services_.currentYear())) {
    errorText_ = channelrules::checkSentence();
    Q_EMIT changed();
    return QtFuture::makeReadyFuture();
  }
  begin();
  // The year already passed validYear untrimmed; a missing document is sent as an empty string.
  Json body = Json::object();
  body["name"] = name.trimmed().toStdString();
  body["number"] = number.trimmed().toStdString();
  body["year"] = year.toStdString();
  body["document"] = document_.value_or(QString()).toStdString();
  return whenSettled(api_.request(QStringLiteral("channel_submit"), body), this, [this](Settled<Json> answer) {
    if (answer.ok()) {
      channel_ = answer.value->value("channel", Json());
      errorText_.reset();
      if (services_.messageBar) services_.messageBar(QStringLiteral("Submitted for admin review."));
    } else {
      setError(answer.failure);
    }
    end();
  });
}

}  // namespace vantrel
