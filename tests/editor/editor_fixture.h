#pragma once

#include "app/core/serial_queue.h"
#include "app/editor/editor_state.h"
#include "app/model/account_workspace.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vantrel::test {

// Runs the event loop until `done` has finished or the wait counts as a hang.
inline bool finished(const QFuture<void>& done) {
  return waitUntil([&] { return done.isFinished(); });
}

// Polls without running the event loop: proves that no timer took part. The pause between polls
// only spares the processor; the wait ends on the condition.
inline bool waitWithoutEvents(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(kHangLimit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(2);
  }
  return true;
}

// A Documents folder of its own, removed only once the saves its editors queued as they closed are
// written (or they would make its folders again).
struct TestDocuments : QTemporaryDir {
  TestDocuments() : QTemporaryDir(QDir::tempPath() + "/vantrel-docs-XXXXXX") {}
  ~TestDocuments() { SerialQueue::finishAll(); }
};

// An editor in a Documents folder of its own, signed in as `key`.
struct EditorFixture : ::testing::Test {
  TestDocuments documents;
  QString key = QStringLiteral("guest");
  QStringList messages;

  virtual EditorServices services() {
    EditorServices s;
    s.documents = documents.path();
    s.accountKey = [this] { return key; };
    return s;
  }
  QString workspace() const { return accountWorkspace(documents.path(), QStringLiteral("guest")); }
  QString draftFile() const { return workspace() + "/project.json"; }

  std::unique_ptr<EditorState> open(std::optional<QString> path, std::optional<int> theme) {
    auto state = std::make_unique<EditorState>(services(), std::move(path), theme);
    QObject::connect(state.get(), &EditorState::messageShown, [this](const QString& m) { messages << m; });
    state->start();
    EXPECT_TRUE(waitUntil([&] { return state->loaded || state->loadError.has_value(); }));
    return state;
  }

  // The project file as it is on disk now, or an empty text.
  QByteArray onDisk(const QString& file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace vantrel::test
