/*
 * Reads and writes the program's crash-safe JSON documents. readJsonFile reads bounded bytes and
 * parses them after a nesting check. writeJsonFile writes and syncs the pending file under a
 * per-file lock, lets a PrimaryCheck decide whether the current primary is copied to the backup,
 * then renames the pending file over the primary. readJsonWithFallback tries the primary and then
 * the backup, keeping the first that parses and is accepted. Writes report problems by throwing
 * Failure, while reads report them as states.
 */
#include "app/core/json_file.h"

#include "app/core/failure.h"
#include "app/core/file_write.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace vantrel {
namespace {

std::filesystem::path nativePath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

}  // namespace

QString JsonFiles::primaryPath() const { return folder + u'/' + primary; }
QString JsonFiles::pendingPath() const { return folder + u'/' + pending; }
// An empty backup name yields an empty path, which readJsonWithFallback skips.
QString JsonFiles::backupPath() const { return backup.isEmpty() ? QString() : folder + u'/' + backup; }

JsonFileContent readJsonFile(const QString& path, qint64 maxBytes) {
  JsonFileContent content;
  FileRead file = readFileBounded(path, maxBytes);
  if (file.state != FileRead::State::Read) {
    // A missing file keeps the default Missing state and carries no error.
    if (file.state == FileRead::State::Unreadable) content.state = JsonFileContent::State::Unreadable;
    content.error = std::move(file.error);
    return content;
  }
  content.bytes = std::move(file.bytes);
  try {
    // The parser rejects malformed UTF-8 inside strings, so no text is silently replaced.
    content.value = parseJson(std::string_view(content.bytes.constData(), size_t(content.bytes.size())));
    content.state = JsonFileContent::State::Parsed;
  } catch (const Json::exception& e) {
    content.state = JsonFileContent::State::Malformed;
    content.error = QStringLiteral("\"%1\" is not valid JSON: %2").arg(path, QString::fromUtf8(e.what()));
  }
  return content;
}

bool jsonDepthWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // A backslash skips the next character, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With limit 1, the text [[1]] fails at the second opening bracket.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Unbalanced closers at depth 0 are ignored rather than making the depth negative, which
      // leaves such text to the parser.
      --depth;
    }
  }
  return true;
}

void throwJsonTooDeep() {
  // Id 101 at byte 0 makes too-deep text a parse_error, so callers catching Json::exception treat
  // it like any other malformed text.
  throw Json::parse_error::create(101, 0, "values nested too deeply", nullptr);
}

PrimaryCheck copyWhenValid(std::function<bool(const Json&)> accept) {
  return [accept = std::move(accept)](const JsonFileContent& primary) {
    // A malformed or unreadable primary is never copied, so it cannot overwrite a good backup.
    if (primary.state != JsonFileContent::State::Parsed) return BackupStep::Skip;
    try {
      // Without accept, any parsed primary is tried.
      return !accept || accept(primary.value) ? BackupStep::TryCopy : BackupStep::Skip;
    } catch (const std::exception&) {
      return BackupStep::Skip;
    }
  };
}

void writeJsonFile(const JsonFiles& files, QByteArrayView text, const PrimaryCheck& check) {
  std::error_code ec;
  // No error is reported when the folder already exists.
  std::filesystem::create_directories(nativePath(files.folder), ec);
  if (ec) throw Failure(QStringLiteral("Could not create the folder \"%1\": %2.").arg(files.folder, errorReason(ec.value())));

  const QString pending = files.pendingPath();
  const QString primary = files.primaryPath();
  // Taken before the pending file is written, so two writers of one primary never write its
  // pending file at the same time.
  const FileWriteLock lock(primary);
  writeFileSynced(pending, text);

  if (!files.backup.isEmpty()) {
    // Read only after the new text is synced, so a failed write of the new text leaves the backup
    // untouched.
    const JsonFileContent old = readJsonFile(primary);
    if (old.state != JsonFileContent::State::Missing) {
      const BackupStep step = check ? check(old) : copyWhenValid()(old);
      // The bytes that were checked are the ones kept, even if the primary changed meanwhile.
      if (step != BackupStep::Skip) {
        try {
          writeFileSynced(files.backupPath(), old.bytes);
        } catch (const Failure&) {
          if (step == BackupStep::Copy) throw;  // TryCopy: rather save without a fresh backup
        }
      }
    }
  }

  // The primary changes only at this last step, so a failure in any earlier step leaves it as it
  // was.
  renameOver(pending, primary);
}

JsonReadResult readJsonWithFallback(const JsonFiles& files, const std::function<bool(const Json&)>& accept) {
  JsonReadResult result;
  const std::pair<QString, JsonReadResult::Source> candidates[] = {
      {files.primaryPath(), JsonReadResult::Source::Primary},
      {files.backupPath(), JsonReadResult::Source::Backup},
  };
  for (const auto& [path, source] : candidates) {
    if (path.isEmpty()) continue;
    JsonFileContent content = readJsonFile(path);
    // A missing file is not damage: with neither file present, the result is Source::None with
    // damaged false.
    if (content.state == JsonFileContent::State::Missing) continue;
    bool taken = false;
    if (content.state == JsonFileContent::State::Parsed) {
      try {
        taken = !accept || accept(content.value);
      } catch (const std::exception&) {
        taken = false;
      }
    }
    if (!taken) {
      // A malformed primary followed by a valid backup gives Source::Backup with damaged true.
      result.damaged = true;
      continue;
    }
    result.source = source;
    result.value = std::move(content.value);
    return result;
  }
  return result;
}

}  // namespace vantrel
