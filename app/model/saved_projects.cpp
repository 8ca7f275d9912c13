#include "app/model/saved_projects.h"

#include "app/core/date_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/core/clock.h"
#include "app/core/count_text.h"
#include "app/core/utf8.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"

namespace vantrel {

namespace {

// A name of the same bytes with every byte outside ASCII written as "%XX", so it is UTF-8.
QByteArray asciiName(const QByteArray& name) {
  QByteArray out;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x80) out += c;
    else out += '%' + QByteArray(1, c).toHex().toUpper();
  }
  return out;
}

// Gives the folder `name` inside `parent` a UTF-8 name without replacing anything there; the new
// name, or none when it could not be renamed.
std::optional<QString> renameToUtf8(const QByteArray& parent, const QByteArray& name) {
  const QByteArray from = parent + '/' + name;
  const QByteArray plain = asciiName(name);
  for (const QByteArray& to : {plain, QByteArray(plain + '-' + Clock::timestamp().toUtf8())}) {
    const QByteArray target = parent + '/' + to;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
      return QString::fromLatin1(to);
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

// The folders directly inside `folder`, in listing order; a link to a folder counts as one (deletion
// checks links itself), and so do hidden names. Qt names files by text, so a folder whose name is
// not UTF-8 could be neither read nor opened: it is renamed to its "%XX" form first.
QStringList subfolders(const QString& folder) {
  QStringList folders;
  const QByteArray base = QFile::encodeName(folder);
  DIR* dir = ::opendir(base.constData());
  if (!dir) return folders;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat info {};
    const QByteArray path = base + '/' + name;
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    const std::optional<QString> text = decodeUtf8(name);
    if (text && QFile::encodeName(*text) == name) folders.push_back(folder + u'/' + *text);
    else if (const std::optional<QString> renamed = renameToUtf8(base, name)) folders.push_back(folder + u'/' + *renamed);
  }
  ::closedir(dir);
  return folders;
}

}  // namespace

QFuture<QList<DraftEntry>> listDrafts(const QString& workspace) {
  return runInBackground([workspace] {
    const QStringList candidates = QStringList{workspace} + subfolders(workspace + "/saved_projects");
    QList<DraftEntry> entries;
    for (const QString& folder : candidates) {
      DraftEntry entry{folder == workspace, {}, folder, {}, {}, {}};
      try {
        std::optional<Project> project = ProjectStore::loadFolder(folder);
        if (!project) continue;
        entry.project = std::move(*project);
        // Here rather than on the page: a part's length walks its headline, which may be huge.
        entry.details = savedprojects::details(entry.project);
      } catch (...) {
        entry.failure = QString::fromUtf8(kUnrecoverableProject);
      }
      const QFileInfo primary(folder + "/project.json");
      const QFileInfo file = primary.exists() ? primary : QFileInfo(folder + "/project.backup.json");
      entry.modified = file.lastModified();
      entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const DraftEntry& a, const DraftEntry& b) {
      if (a.current != b.current) return a.current;
      return a.modified > b.modified;
    });
    return entries;
  });
}

// Through the folder's store, so the write is ordered with an editor's saves of the same draft.
QFuture<void> renameDraft(const QString& folder, Project project, const QString& name) {
  project.name = name;
  return ProjectStore(folder).save(project);
}

QFuture<QString> duplicateDraft(const QString& workspace, const Project& project) {
  Project copy = Project::fromJson(project.toJson());
  copy.name = project.name + " copy";
  const QString folder = workspace + "/saved_projects/copy-" + Clock::timestamp();
  return ProjectStore(folder).save(copy).then(QtFuture::Launch::Sync, [folder] { return folder; });
}

QFuture<QList<OlderDraft>> olderDrafts(const QString& documents) {
  return runInBackground([documents] {
    const QString old = documents + "/vantrel";
    QStringList candidates{old};
    for (const QFileInfo& info : QDir(old + "/saved_projects")
                                     .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                    QDir::NoSort))
      candidates.push_back(info.filePath());
    QList<OlderDraft> offers;
    for (const QString& folder : candidates) {
      try {
        if (std::optional<Project> project = ProjectStore::loadFolder(folder)) offers.push_back({folder, project->name});
      } catch (...) {
        // A draft that does not load is not offered.
      }
    }
    return offers;
  });
}

namespace savedprojects {

namespace {

std::optional<QDate> monthOf(const QString& key) {
  const QStringList parts = key.split(QLatin1Char('-'));
  bool yearOk = false, monthOk = false;
  const int year = parts.size() == 2 ? parts[0].toInt(&yearOk) : 0;
  const int month = parts.size() == 2 ? parts[1].toInt(&monthOk) : 0;
  if (!yearOk || !monthOk || month < 1 || month > 12) return std::nullopt;
  return QDate(year, month, 1);
}

}  // namespace

QString monthKey(const QDateTime& time) {
  const QDate date = time.toLocalTime().date();
  return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString monthLabel(const QString& key) {
  const std::optional<QDate> month = monthOf(key);
  if (!month) return key;
  return QLocale(QLocale::English).standaloneMonthName(month->month(), QLocale::LongFormat) + QLatin1Char(' ') +
         QLocale().toString(*month, QStringLiteral("yyyy"));
}

QStringList monthKeys(const QList<DraftEntry>& entries) {
  QStringList keys;
  for (const DraftEntry& entry : entries)
    if (const QString key = monthKey(entry.modified); !keys.contains(key)) keys.push_back(key);
  std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
    return monthOf(a).value_or(QDate()) > monthOf(b).value_or(QDate());
  });
  return keys;
}

std::optional<QString> effectiveMonth(const std::optional<QString>& month, const QList<DraftEntry>& entries) {
  if (!month) return std::nullopt;
  for (const DraftEntry& entry : entries)
    if (monthKey(entry.modified) == *month) return month;
  return std::nullopt;
}

QList<DraftEntry> visibleEntries(const QList<DraftEntry>& entries, const std::optional<QString>& month) {
  const std::optional<QString> shown = effectiveMonth(month, entries);
  if (!shown) return entries;
  QList<DraftEntry> visible;
  for (const DraftEntry& entry : entries)
    if (monthKey(entry.modified) == *shown) visible.push_back(entry);
  return visible;
}

QString details(const Project& project) {
  const double seconds = project.seconds();
  const long long whole = std::isfinite(seconds) ? std::llround(seconds) : 0;
  return countText(qsizetype(project.scenes.size()), QStringLiteral("scene"), QStringLiteral("scenes")) +
         QStringLiteral(" · ") + QString::number(whole) + QStringLiteral(" sec");
}

QString modifiedText(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  // The day as on every other page (the locale's short date would put the month first here and
  // the day first in the exported videos); the time of day is the locale's.
  return dayText(local.date()) + QStringLiteral(" · ") + QLocale().toString(local.time(), QLocale::ShortFormat);
}

QString deleteQuestion(int count) {
  return QStringLiteral("Delete ") + countText(count, QStringLiteral("draft"), QStringLiteral("drafts")) + QLatin1Char('?');
}

QString deletedMessage(const DraftDeletionResult& result) {
  QString text = countText(result.drafts, QStringLiteral("draft"), QStringLiteral("drafts")) + QStringLiteral(" deleted · ") +
                 QString::number(double(result.bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB freed");
  if (result.incomplete) text += QStringLiteral(". Some media was kept because its references could not be checked.");
  return text;
}

}  // namespace savedprojects

}  // namespace vantrel
