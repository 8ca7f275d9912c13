#include "app/core/process.h"

#include "app/core/failure.h"
#include "tests/support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include <cerrno>
#include <csignal>
#include <thread>

#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

ProcessCommand command(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit = 20s) {
  ProcessCommand s;
  s.program = program;
  s.arguments = arguments;
  s.timeLimit = limit;
  return s;
}

ProcessCommand shell(const QString& script, std::chrono::milliseconds limit = 20s) {
  return command("sh", {"-c", script}, limit);
}

// True once `pid` has died (reaped, or a zombie waiting for init); gives a killed process until
// the wait counts as a hang to die. The pause between looks only spares the processor.
bool dead(qint64 pid) {
  for (const QDeadlineTimer deadline(test::kHangLimit); !deadline.hasExpired();) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z") return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Whether thread `tid` of this process is blocked in poll() now.
bool inPoll(pid_t tid) {
  QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
  if (!call.open(QIODevice::ReadOnly)) return false;
  const QByteArray number = call.readAll().split(' ').value(0);
#ifdef SYS_poll
  if (number == QByteArray::number(SYS_poll)) return true;
#endif
  return number == QByteArray::number(SYS_ppoll);
}

bool reaped(qint64 pid) { return ::waitpid(pid_t(pid), nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST(Process, ExitCodesAndSignals) {
  struct Case {
    const char* script;
    int exitCode;
    int signal;
  };
  const Case cases[] = {{"exit 0", 0, 0}, {"exit 3", 3, 0}, {"exit 255", 255, 0}, {"kill -TERM $$", -1, SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProcessResult r = runProcess(shell(c.script));
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_EQ(r.succeeded(), c.exitCode == 0);
    EXPECT_FALSE(r.timedOut);
  }
}

TEST(Process, ArgumentsReachTheProgramVerbatim) {
  ProcessCommand s = command("printf", {"%s|", "a b", "$HOME", "'q'", "*", "ü;rm -rf x", ""});
  s.output = ProcessCommand::Output::Capture;
  const ProcessResult r = runProcess(s);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(QString::fromUtf8(r.output), "a b|$HOME|'q'|*|ü;rm -rf x||");

  QTemporaryDir dir(test::homeDir() + "/cwd-XXXXXX");
  s = command("pwd", {});
  s.workingDirectory = dir.path();
  s.output = ProcessCommand::Output::Capture;
  EXPECT_EQ(runProcess(s).output.trimmed(), QFile::encodeName(QDir(dir.path()).canonicalPath()));
}

TEST(Process, ProgramSettingsReplaceInheritedVariablesOfTheSameNameOnly) {
  qputenv("VANTREL_TEST_A", "inherited");
  qputenv("VANTREL_TEST_AB", "prefix");
  qputenv("VANTREL_TEST_B", "kept");
  auto environment = [](const QStringList& settings) {
    ProcessCommand s = command("env", {});
    s.environment = settings;
    s.output = ProcessCommand::Output::Capture;
    QStringList lines = QString::fromUtf8(runProcess(s).output).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines.filter("VANTREL_TEST_");
  };
  EXPECT_EQ(environment({}), QStringList({"VANTREL_TEST_A=inherited", "VANTREL_TEST_AB=prefix", "VANTREL_TEST_B=kept"}));
  EXPECT_EQ(environment({"VANTREL_TEST_A=own=value", "VANTREL_TEST_C="}),
            QStringList({"VANTREL_TEST_A=own=value", "VANTREL_TEST_AB=prefix", "VANTREL_TEST_B=kept", "VANTREL_TEST_C="}));
}

TEST(Process, MissingProgramGivesAClearFailure) {
  for (const QString& program : {QStringLiteral("vantrel-no-such-program"), QStringLiteral("/nonexistent/ffmpeg")}) {
    try {
      Process::start(command(program, {}));
      FAIL() << "started " << program.toStdString();
    } catch (const Failure& f) {
      EXPECT_TRUE(f.sentence().contains(program)) << f.what();
      EXPECT_TRUE(f.sentence().contains("No such file or directory")) << f.what();
    }
  }
  EXPECT_THROW(Process::start(command("true", {}, 0ms)), Failure);  // a run without a limit
}

TEST(Process, ChildThatOutlivesItsLimitIsKilledWithItsGroupAndReaped) {
  // Long enough for the shell to start its child and say so on a fully loaded machine.
  ProcessCommand s = shell("sleep 60 & echo $!; wait", 3s);
  s.output = ProcessCommand::Output::Pipe;
  s.errors = ProcessCommand::Errors::Tail;
  const auto p = Process::start(s);
  char buffer[64];
  const qsizetype n = p->read(buffer, sizeof buffer, 10s);
  const qint64 grandchild = QByteArray(buffer, n).trimmed().toLongLong();
  ASSERT_GT(grandchild, 0);

  const ProcessResult r = p->result();
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.terminated);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_FALSE(r.succeeded());
  EXPECT_TRUE(reaped(p->pid()));
  EXPECT_TRUE(dead(grandchild));
  EXPECT_EQ(p->read(buffer, sizeof buffer, 1s), 0);  // its output has ended
}

TEST(Process, MegabytesOfErrorOutputKeepOnlyABoundedTail) {
  // 20 MB on stderr while the caller reads stdout: neither blocks the other.
  ProcessCommand s = shell("head -c 20000000 /dev/zero | tr '\\0' x >&2; printf 'tail-end' >&2; echo out");
  s.output = ProcessCommand::Output::Pipe;
  s.errors = ProcessCommand::Errors::Tail;
  const auto p = Process::start(s);
  QByteArray out;
  char buffer[4096];
  while (const qsizetype n = p->read(buffer, sizeof buffer, 20s)) out.append(buffer, n);
  const ProcessResult r = p->result();
  EXPECT_EQ(out, "out\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.errorTail.size(), 4000);
  EXPECT_TRUE(r.errorTail.endsWith("xxxxtail-end"));
  EXPECT_FALSE(r.errorTailMalformed);
}

TEST(Process, ErrorTailCountsCharactersAndFlagsMalformedText) {
  ProcessCommand s = shell("i=0; while [ $i -lt 3000 ]; do printf 'é' >&2; i=$((i+1)); done");
  s.errors = ProcessCommand::Errors::Tail;
  s.errorTailLength = 2500;
  ProcessResult r = runProcess(s);
  EXPECT_EQ(r.errorTail, QString(2500, QChar(0xE9)));
  EXPECT_FALSE(r.errorTailMalformed);

  s = shell("printf 'bad \\377 byte' >&2");
  s.errors = ProcessCommand::Errors::Tail;
  r = runProcess(s);
  EXPECT_TRUE(r.errorTailMalformed);
  EXPECT_TRUE(r.errorTail.startsWith("bad "));
}

TEST(Process, StreamsInputWithBackPressure) {
  // 48 MB through wc in frame-sized writes; the pipe holds far less, so writes must wait.
  ProcessCommand s = command("wc", {"-c"});
  s.input = ProcessCommand::Input::Pipe;
  s.output = ProcessCommand::Output::Capture;
  s.pipeBufferSize = 8 << 20;
  const auto p = Process::start(s);
  const QByteArray frame(1280 * 720 * 4, 'f');
  for (int i = 0; i < 13; ++i) p->write(frame, 20s);
  p->closeInput();
  const ProcessResult r = p->result();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.trimmed().toLongLong(), 13LL * frame.size());

  // cat hands the bytes back unchanged while its output is drained at the same time.
  QByteArray data(3 << 20, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = char(unsigned(i) * 7919u % 251u);
  ProcessCommand c = command("cat", {});
  c.input = ProcessCommand::Input::Pipe;
  c.output = ProcessCommand::Output::Capture;
  EXPECT_EQ(runProcess(c, data).output, data);
}

TEST(Process, LentBytesArriveAsTheyWereAndTheirMemoryIsFreeAfterAPipeful) {
  // Two buffers take turns, each overwritten once a pipeful has been sent after it, in sizes
  // below, at and above the pipe's capacity; the program must read every one as it was sent.
  ProcessCommand c = command("cat", {});
  c.input = ProcessCommand::Input::Pipe;
  c.output = ProcessCommand::Output::Capture;
  c.pipeBufferSize = 64 << 10;
  const auto p = Process::start(c);
  const qsizetype capacity = p->inputCapacity();
  ASSERT_GE(capacity, 4096);
  QByteArray expected;
  for (const qsizetype size : {capacity / 3, capacity, capacity * 5 / 2}) {
    QByteArray ring[2] = {QByteArray(size, '\0'), QByteArray(size, '\0')};
    std::deque<std::pair<int, qsizetype>> lent;  // buffer, bytes sent up to its end
    qsizetype sent = 0;
    for (int k = 0; k < 12; ++k) {
      const int slot = k % 2;
      while (!lent.empty() && sent - lent.front().second >= capacity) lent.pop_front();
      if (std::any_of(lent.begin(), lent.end(), [&](const auto& l) { return l.first == slot; })) {
        p->write(QByteArray(capacity, char('a' + k)), 10s);  // a pipeful that frees both
        expected += QByteArray(capacity, char('a' + k));
        sent += capacity;
        lent.clear();
      }
      char* bytes = ring[slot].data();  // detaches nothing: the buffer is not shared
      for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 31 + k * 7) % 251);
      p->lend(ring[slot], 10s);
      expected += ring[slot];
      sent += size;
      lent.emplace_back(slot, sent);
    }
    p->write(QByteArray(capacity, '.'), 10s);  // so the last lent bytes are read before they go
    expected += QByteArray(capacity, '.');
  }
  p->closeInput();
  const ProcessResult r = p->result();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.output == expected) << "the program read other bytes than were lent";

  ProcessCommand ended = command("true", {});
  ended.input = ProcessCommand::Input::Pipe;
  const auto q = Process::start(ended);
  ASSERT_TRUE(q->wait(10s));
  EXPECT_THROW(q->lend(QByteArray(1 << 20, 'x'), 10s), Failure);
}

TEST(Process, WritingToAnEndedProgramFailsThatWriteOnly) {
  ProcessCommand s = command("true", {});
  s.input = ProcessCommand::Input::Pipe;
  const auto p = Process::start(s);
  ASSERT_TRUE(p->wait(10s));
  try {
    p->write(QByteArray(1 << 20, 'x'), 10s);
    FAIL() << "the write went through";
  } catch (const TimeoutFailure&) {
    FAIL() << "a broken pipe is not a time-out";
  } catch (const Failure& f) {
    EXPECT_TRUE(f.sentence().contains("Broken pipe")) << f.what();
  }
  EXPECT_EQ(p->result().exitCode, 0);
}

TEST(Process, ChildrenStartWithDefaultSigpipe) {
  // With SIGPIPE ignored in the child, `yes` would complain about a broken pipe.
  ProcessCommand s = shell("yes | head -n 1");
  s.errors = ProcessCommand::Errors::Tail;
  const ProcessResult r = runProcess(s);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.errorTail, "");
}

TEST(Process, ProgramsStartOnTheProcessorsAskedForAndTheCallerKeepsItsOwn) {
  const std::vector<int> usable = Process::usableProcessors();
  ASSERT_FALSE(usable.empty());
  const auto allowedList = [](const std::vector<int>& processors) {
    ProcessCommand s = shell("grep Cpus_allowed_list /proc/self/status");
    s.output = ProcessCommand::Output::Capture;
    s.processors = processors;
    return QString::fromUtf8(runProcess(s).output).section(':', 1).trimmed();
  };
  const QString everything = allowedList({});
  EXPECT_EQ(allowedList({usable.back()}), QString::number(usable.back()));
  // Processors this process may not use are left out; with none left the program runs anywhere.
  EXPECT_EQ(allowedList({usable.front(), CPU_SETSIZE + 5}), QString::number(usable.front()));
  EXPECT_EQ(allowedList({-1}), everything);
  EXPECT_EQ(Process::usableProcessors(), usable);
}

TEST(Process, WaitsEndInTimeOutsAndTerminateWakesABlockedWriter) {
  ProcessCommand s = command("sleep", {"60"});
  s.input = ProcessCommand::Input::Pipe;
  s.output = ProcessCommand::Output::Pipe;
  const auto p = Process::start(s);
  char buffer[16];
  EXPECT_THROW(p->read(buffer, sizeof buffer, 50ms), TimeoutFailure);
  EXPECT_THROW(p->write(QByteArray(8 << 20, 'x'), 50ms), TimeoutFailure);
  EXPECT_FALSE(p->wait(10ms));

  // Once the writer sleeps waiting for room in the pipe. The pause between looks only spares the processor.
  std::thread canceller([p, writer = ::gettid()] {
    for (const QDeadlineTimer deadline(test::kHangLimit); !deadline.hasExpired() && !inPoll(writer);)
      std::this_thread::sleep_for(1ms);
    p->terminate();
  });
  EXPECT_THROW(p->write(QByteArray(8 << 20, 'x'), 60s), Failure);
  canceller.join();
  EXPECT_EQ(p->read(buffer, sizeof buffer, 60s), 0);
  const ProcessResult r = p->result();
  EXPECT_TRUE(r.terminated);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_TRUE(reaped(p->pid()));
}

TEST(Process, DroppingARunningProcessKillsAndReapsIt) {
  qint64 pid;
  {
    const auto p = Process::start(command("sleep", {"60"}));
    pid = p->pid();
  }
  EXPECT_TRUE(reaped(pid));
}

}  // namespace
}  // namespace vantrel
