#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "app/core/json_values.h"

#include <functional>
#include <string_view>

namespace vantrel {

// Deeper nesting is refused as malformed: copying, printing or walking a value recurses once per
// level, and no document of ours nests more than a few levels.
inline constexpr int kMaxJsonDepth = 256;

// Whether no array or object of the text lies more than `limit` levels deep. Linear, and only
// counts brackets outside strings: whether the text is JSON at all is the parser's business.
bool jsonDepthWithin(std::string_view text, int limit = kMaxJsonDepth);

// J::parse of outside text that first refuses nesting deeper than kMaxJsonDepth with a
// nlohmann parse_error, like any other malformed text.
[[noreturn]] void throwJsonTooDeep();
template <class J = Json>
J parseJson(std::string_view text) {
  if (!jsonDepthWithin(text)) throwJsonTooDeep();
  return J::parse(text);
}

// The files of one crash-safe JSON document, named inside one folder: the primary file, the
// pending file a write goes through, and the backup (empty when the store keeps none).
struct JsonFiles {
  QString folder;
  QString primary;  // "project.json"
  QString pending;  // "project.pending.json", or a ".tmp" name
  QString backup;   // "project.backup.json", or empty

  QString primaryPath() const;
  QString pendingPath() const;
  QString backupPath() const;
};

// What one file held.
struct JsonFileContent {
  enum class State {
    Missing,     // no such file
    Unreadable,  // exists but could not be read, or is no regular file, or too large (`error` tells why)
    Malformed,   // read, but not UTF-8 JSON text (`error` tells why)
    Parsed,      // `value` holds the document
  };
  State state = State::Missing;
  QString error;
  QByteArray bytes;  // the file's bytes whenever it was read
  Json value;
};

// The most any of the program's JSON files may hold; a larger one counts as unreadable.
inline constexpr qint64 kMaxJsonFileBytes = qint64(256) << 20;

// Reads through readFileBounded, so a named pipe, a device or an oversized file is Unreadable.
JsonFileContent readJsonFile(const QString& path, qint64 maxBytes = kMaxJsonFileBytes);

// What a write does with the primary file it is about to replace. Throwing a Failure instead ends
// the write with it, before the primary changes.
enum class BackupStep {
  Copy,     // copy it over the backup; a failed copy ends the write
  TryCopy,  // copy it over the backup; a failed copy is ignored
  Skip,     // leave the backup as it is
};
using PrimaryCheck = std::function<BackupStep(const JsonFileContent& primary)>;

// Tries to copy a primary that parses and that `accept` (if given) takes; skips on every other
// outcome, including exceptions thrown by `accept`. No failure of this step ends the write.
PrimaryCheck copyWhenValid(std::function<bool(const Json&)> accept = {});

// Replaces the primary file with `text` so that a crash at any moment leaves the old or the new
// content readable: creates the folder, writes and syncs the pending file, copies the old
// primary to the backup when `check` says so, renames the pending file over the primary and
// syncs the folder. Throws Failure with a sentence; on failure the primary is unchanged and the
// pending file may remain (readers never look at it). `check` defaults to copyWhenValid().
// Writes of one primary from several threads run one after another; the last to finish wins.
void writeJsonFile(const JsonFiles& files, QByteArrayView text, const PrimaryCheck& check = {});

// Reads the primary, then the backup (never the pending file). A file counts only when it parses
// and `accept` (if given) takes it; exceptions thrown by `accept` count as a rejection.
struct JsonReadResult {
  enum class Source { None, Primary, Backup };
  Source source = Source::None;  // where `value` came from; None when no file served
  bool damaged = false;          // some file existed but was unreadable, malformed or rejected
  Json value;
};
JsonReadResult readJsonWithFallback(const JsonFiles& files, const std::function<bool(const Json&)>& accept = {});

}  // namespace vantrel
