/*
 * Runs outside programs with posix_spawn and watches each one from a thread of its own. launch
 * builds the pipes, the child's file actions, process group and signal state, and the argv and
 * environment arrays. It then spawns the child and starts monitor, which drains error and captured
 * output, enforces the deadline and reaps the child. Meanwhile the caller feeds input with write
 * or lend and reads piped output with read. Both sides share killed_, done_, reaped_ and result_
 * under mutex_, and an eventfd wakes their polls once terminate() kills the program.
 */
#include "app/core/process.h"

#include "app/core/failure.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantrel {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A program that could not be started: its name, then why.
constexpr char kCouldNotStart[] = "Could not start \"%1\": %2.";

// Those of `wanted` that `allowed` holds; all of `allowed` when `wanted` is empty.
cpu_set_t processorSet(const cpu_set_t& allowed, const std::vector<int>& wanted) {
  // Example: allowed {0,1,2,3} and wanted {2,5,-1} give {2}; indices outside the range or the
  // allowed set are dropped.
  if (wanted.empty()) return allowed;
  cpu_set_t narrow;
  CPU_ZERO(&narrow);
  for (const int cpu : wanted)
    if (cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &narrow);
  return narrow;
}

// Narrows the calling thread to those of `wanted` it may already use; false (and unchanged) when
// none of them is allowed.
bool narrowProcessors(const cpu_set_t& allowed, const std::vector<int>& wanted) {
  const cpu_set_t narrow = processorSet(allowed, wanted);
  return CPU_COUNT(&narrow) > 0 && ::sched_setaffinity(0, sizeof narrow, &narrow) == 0;
}

// This process's environment with `settings` ("NAME=value") in place of variables of the same name.
std::vector<QByteArray> environmentWith(const QStringList& settings) {
  // The text before the first '='; a setting with no '=' is its own name.
  auto name = [](const QByteArray& variable) { return variable.left(variable.indexOf('=')); };
  std::vector<QByteArray> result;
  QSet<QByteArray> names;
  for (const QString& setting : settings) {
    result.push_back(setting.toLocal8Bit());
    names.insert(name(result.back()));
  }
  // Settings come first; an inherited variable is kept only when no setting has its name.
  for (char** entry = environ; *entry; ++entry)
    if (const QByteArray variable(*entry); !names.contains(name(variable))) result.push_back(variable);
  return result;
}

QString reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A descriptor below 3 (possible when the parent runs with a standard stream closed) would
// collide with the child's standard streams while they are set up.
int aboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  // Example: with standard input closed, pipe2 may return 0. It is copied to the lowest free
  // descriptor from 3 on, keeping close-on-exec, and 0 is closed.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

bool makePipe(int ends[2]) {
  // Close-on-exec keeps the pipes out of the program except where dup2 in the file actions places
  // them on a standard stream, since dup2 clears the flag on its copy.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ends[0] = aboveStandardStreams(ends[0]);
  ends[1] = aboveStandardStreams(ends[1]);
  return ends[0] >= 0 && ends[1] >= 0;
}

// Larger pipes let a whole raw frame pass in one go; the system caps the size for ordinary users.
void enlargePipe(int fd, int size) {
  if (size <= 0 || ::fcntl(fd, F_SETPIPE_SZ, size) >= 0) return;
  if (FILE* f = std::fopen("/proc/sys/fs/pipe-max-size", "re")) {
    int max = 0;
    // When the asked size is refused, it is retried at the system maximum read from /proc, never
    // above the asked size.
    if (std::fscanf(f, "%d", &max) == 1 && max > 0) ::fcntl(fd, F_SETPIPE_SZ, std::min(size, max));
    std::fclose(f);
  }
}

void setNonBlocking(int fd) {
  // The monitor and the caller both poll these, so a read or write returns EAGAIN instead of
  // stalling.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  // Returns -1 where the call is missing or fails; the monitor then checks for exit every 20 ms.
  return int(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

int remainingMs(steady_clock::time_point deadline) {
  // Rounded up, so 0.3 ms left polls for 1 ms instead of 0, and clamped to 0 once the deadline has
  // passed.
  const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
  return int(std::clamp<long long>(left, 0, INT_MAX));
}

// Whether the child has ended, without reaping it (its pid must stay reserved while we may
// still signal its process group).
bool hasExited(pid_t pid) {
  siginfo_t info{};
  // WNOWAIT leaves the child a zombie for the final waitpid in monitor.
  return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

}  // namespace

void ignoreBrokenPipeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

std::vector<int> Process::usableProcessors() {
  cpu_set_t allowed;
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  return cpus;
}

std::shared_ptr<Process> Process::start(const ProcessCommand& command) {
  static std::once_flag once;
  // Set once per process, before the first spawn.
  std::call_once(once, ignoreBrokenPipeSignal);
  // The constructor is private, so make_shared cannot reach it. If launch throws, the shared_ptr
  // deletes the partly built Process, and its destructor closes whatever descriptors it holds.
  std::shared_ptr<Process> process(new Process(command));
  process->launch(command);
  return process;
}

Process::Process(const ProcessCommand& command) : tailLength_(std::max<qsizetype>(0, command.errorTailLength)) {}

void Process::launch(const ProcessCommand& command) {
  program_ = command.program;
  if (command.timeLimit <= milliseconds(0))
    throw Failure(QStringLiteral("\"%1\" was started without a time limit.").arg(program_));
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) closeFd(*fd);
  };
  const bool pipeIn = command.input == ProcessCommand::Input::Pipe;
  const bool pipeOut = command.output != ProcessCommand::Output::Null;
  const bool pipeErr = command.errors == ProcessCommand::Errors::Tail;
  if ((pipeIn && !makePipe(in)) || (pipeOut && !makePipe(out)) || (pipeErr && !makePipe(err))) {
    const int error = errno;
    closeAll();
    throw Failure(QString::fromUtf8(kCouldNotStart).arg(program_, reason(error)));
  }
  if (pipeIn) enlargePipe(in[1], command.pipeBufferSize);
  if (pipeOut) enlargePipe(out[0], command.pipeBufferSize);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Puts a pipe end on a standard stream, or opens /dev/null there for a stream that was not asked
  // for.
  auto wire = [&](bool piped, int fd, int target, int nullFlags) {
    if (piped)
      posix_spawn_file_actions_adddup2(&actions, fd, target);
    else
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", nullFlags, 0);
  };
  wire(pipeIn, in[0], STDIN_FILENO, O_RDONLY);
  wire(pipeOut, out[1], STDOUT_FILENO, O_WRONLY);
  wire(pipeErr, err[1], STDERR_FILENO, O_WRONLY);
  const QByteArray directory = QFile::encodeName(command.workingDirectory);
  if (!directory.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, directory.constData());

  // Its own process group, so a kill reaches whatever it starts; default signal handling, since
  // an ignored SIGPIPE would otherwise carry over into the program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 makes the child's pid its group id, which killGroupLocked signals as -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  // An empty mask, so no signal stays blocked in the program.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);

  std::vector<QByteArray> words;
  words.push_back(QFile::encodeName(command.program));
  // The program path uses the filesystem encoding and the arguments UTF-8; `words` owns the bytes
  // that argv points into and must outlive the spawn.
  for (const QString& argument : command.arguments) words.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> variables;
  std::vector<char*> envp;
  if (!command.environment.isEmpty()) {
    variables = environmentWith(command.environment);
    for (QByteArray& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
  }
  char** const env = envp.empty() ? environ : envp.data();

  // The child inherits the spawning thread's processors: narrowed for the spawn, so the program
  // starts on its own set before its first instruction, then put back.
  cpu_set_t ownProcessors;
  // When narrowing is not asked for or fails, the program gets this thread's full set.
  const bool narrowed = !command.processors.empty() &&
                        ::sched_getaffinity(0, sizeof ownProcessors, &ownProcessors) == 0 &&
                        narrowProcessors(ownProcessors, command.processors);
  pid_t pid = -1;
  int rc = ENOENT;
  // An empty name fails as ENOENT without a spawn; a name with a slash runs as that path, and a
  // plain name is looked up on PATH.
  if (!command.program.isEmpty())
    rc = command.program.contains(u'/')
             ? posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env)
             : posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env);
  if (narrowed) ::sched_setaffinity(0, sizeof ownProcessors, &ownProcessors);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent closes the child's ends, so end of file on output and EPIPE on input depend only on
  // the program and what it starts.
  closeFd(in[0]);
  closeFd(out[1]);
  closeFd(err[1]);
  if (rc != 0) {
    closeAll();
    throw Failure(QString::fromUtf8(kCouldNotStart).arg(program_, reason(rc)));
  }

  pid_ = pid;
  inputFd_ = std::exchange(in[1], -1);
  outputFd_ = std::exchange(out[0], -1);
  errorFd_ = std::exchange(err[0], -1);
  captureOutput_ = command.output == ProcessCommand::Output::Capture;
  pipeOutput_ = command.output == ProcessCommand::Output::Pipe;
  setNonBlocking(inputFd_);
  setNonBlocking(outputFd_);
  setNonBlocking(errorFd_);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  pidFd_ = openPidFd(pid);
  deadline_ = steady_clock::now() + command.timeLimit;
  try {
    monitor_ = std::thread(&Process::monitor, this);
  } catch (const std::system_error& e) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    // Without a monitor nothing would reap the child, so it is killed above and reaped here.
    // Setting reaped_ and done_ keeps later calls from signalling the pid or waiting for a result.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    reaped_ = done_ = true;
    throw Failure(QStringLiteral("Could not watch \"%1\": %2.").arg(program_, QString::fromUtf8(e.what())));
  }
}

Process::~Process() {
  // terminate() does nothing once the run has ended; the join then waits for the monitor to reap
  // the child before the descriptors are closed.
  if (monitor_.joinable()) {
    terminate();
    monitor_.join();
  }
  for (int* fd : {&inputFd_, &outputFd_, &errorFd_, &wakeFd_, &pidFd_}) closeFd(*fd);
}

void Process::killGroupLocked() {
  // Callers hold mutex_, so this check cannot interleave with the monitor setting reaped_.
  if (reaped_) return;
  ::kill(-pid_t(pid_), SIGKILL);
  ::kill(pid_t(pid_), SIGKILL);  // in case it left its group
}

void Process::terminate() {
  std::lock_guard lock(mutex_);
  // Only a kill that comes first, before the end, counts: after a timeout kill or the reap,
  // terminated stays false.
  if (done_ || killed_) return;
  killed_ = true;
  result_.terminated = true;
  killGroupLocked();
  const uint64_t one = 1;
  // Makes wakeFd_ readable for the monitor's poll and for every later awaitFd.
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

bool Process::killed() {
  std::lock_guard lock(mutex_);
  return killed_;
}

void Process::monitor() {
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString tail;
  QByteArray captured;
  // Only Capture leaves the output pipe to the monitor: Null has no pipe, and with Pipe the caller
  // reads it.
  const bool drainOutput = !pipeOutput_ && outputFd_ >= 0;
  bool exited = false;
  char buffer[65536];

  // Returns false at the end of the stream.
  auto drain = [&](int& fd, auto&& take) {
    // Reads until EAGAIN; end of file or a read error closes fd, leaving it -1, so later rounds
    // stop watching it.
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        take(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      closeFd(fd);
      return;
    }
  };
  auto takeErrors = [&](ssize_t n) {
    // The decoder keeps its state across reads, so a UTF-8 sequence split between two reads still
    // decodes whole.
    tail += decoder.decode(QByteArrayView(buffer, n));
    // Trimmed only past twice the length plus 4096; with 4000, a tail of over 12096 characters is
    // cut back to its last 4000.
    if (tail.size() > 2 * tailLength_ + 4096) tail = tail.right(tailLength_);
  };
  auto takeOutput = [&](ssize_t n) {
    if (captureOutput_) captured.append(buffer, n);
  };

  for (;;) {
    bool killed;
    {
      std::lock_guard lock(mutex_);
      if (!killed_ && steady_clock::now() >= deadline_) {
        killed_ = true;
        // A child that already exited while a descendant holds its pipes open is killed, but does
        // not count as timed out.
        result_.timedOut = !exited;
        killGroupLocked();
      }
      killed = killed_;
    }
    const bool outputOpen = drainOutput && outputFd_ >= 0;
    // Once killed, stop waiting for output that a stray descendant might hold open.
    if (exited && (killed || (errorFd_ < 0 && !outputOpen))) break;

    pollfd fds[4];
    int count = 0;
    auto watch = [&](int fd) {
      if (fd < 0) return -1;
      fds[count] = {fd, POLLIN, 0};
      return count++;
    };
    // After a kill the eventfd is left out, since it stays readable and would return every poll at
    // once.
    if (!killed) watch(wakeFd_);  // terminate() sets killed_; the next round sees it
    const int pidAt = exited ? -1 : watch(pidFd_);
    const int errorAt = watch(errorFd_);
    const int outputAt = outputOpen ? watch(outputFd_) : -1;
    // After a kill there is no deadline left to enforce, so the poll waits only for exit or
    // output.
    int timeout = killed ? -1 : remainingMs(deadline_);
    // Without a pid descriptor, exit is seen only through hasExited, so the poll wakes at least
    // every 20 ms.
    if (!exited && pidFd_ < 0) timeout = timeout < 0 ? 20 : std::min(timeout, 20);
    // A poll failure other than EINTR ends the loop and goes straight to the blocking reap.
    if (::poll(fds, nfds_t(count), timeout) < 0 && errno != EINTR) break;

    if (errorAt >= 0 && fds[errorAt].revents) drain(errorFd_, takeErrors);
    if (outputAt >= 0 && fds[outputAt].revents) drain(outputFd_, takeOutput);
    if (!exited) exited = pidAt >= 0 ? fds[pidAt].revents != 0 : hasExited(pid_t(pid_));
  }

  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_t(pid_), &status, 0);
  } while (reaped < 0 && errno == EINTR);
  closeFd(errorFd_);
  if (drainOutput) closeFd(outputFd_);

  tail = tail.right(tailLength_);
  // Cutting by characters can leave the second half of a surrogate pair first; it is dropped.
  if (!tail.isEmpty() && tail.front().isLowSurrogate()) tail.remove(0, 1);

  std::lock_guard lock(mutex_);
  reaped_ = true;
  // exitCode stays -1 and signal stays 0 unless waitpid returned this pid with a matching status.
  if (reaped == pid_t(pid_) && WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
  if (reaped == pid_t(pid_) && WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  result_.output = std::move(captured);
  result_.errorTail = std::move(tail);
  result_.errorTailMalformed = decoder.hasError();
  done_ = true;
  finished_.notify_all();
}

bool Process::awaitFd(int fd, short events, steady_clock::time_point deadline) {
  pollfd fds[2] = {{fd, events, 0}, {wakeFd_, POLLIN, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, remainingMs(deadline));
    // Any readiness, including the eventfd after terminate(), returns true, so the caller retries
    // and then sees killed().
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the caller's next call report the error
  }
}

void Process::write(QByteArrayView bytes, milliseconds timeout) { send(bytes, timeout, false); }

void Process::lend(QByteArrayView bytes, milliseconds timeout) { send(bytes, timeout, true); }

qsizetype Process::inputCapacity() const {
#ifdef F_GETPIPE_SZ
  if (inputFd_ >= 0)
    if (const int size = ::fcntl(inputFd_, F_GETPIPE_SZ); size > 0) return size;
#endif
  return 1 << 20;  // unknown: assume the largest pipe this system would give
}

void Process::send(QByteArrayView bytes, milliseconds timeout, bool byReference) {
  if (inputFd_ < 0) throw Failure(QStringLiteral("The input of \"%1\" is closed.").arg(program_));
  const auto deadline = steady_clock::now() + timeout;
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    if (killed()) throw Failure(QStringLiteral("\"%1\" was stopped.").arg(program_));
    const size_t chunk = size_t(std::min<qsizetype>(left, SSIZE_MAX));
#ifdef SPLICE_F_NONBLOCK
    iovec pages{const_cast<char*>(data), chunk};
    ssize_t n = byReference ? ::vmsplice(inputFd_, &pages, 1, SPLICE_F_NONBLOCK) : -1;
    // Once vmsplice refuses the descriptor, the rest of this call uses write.
    if (byReference && n < 0 && (errno == EINVAL || errno == ENOSYS)) byReference = false;  // not a pipe here
    if (!byReference) n = ::write(inputFd_, data, chunk);
#else
    const ssize_t n = ::write(inputFd_, data, chunk);
#endif
    if (n > 0) {
      data += n;
      left -= n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // With SIGPIPE ignored, a program that closed its input gives EPIPE here.
    if (n < 0 && errno != EAGAIN)
      throw Failure(QStringLiteral("\"%1\" stopped taking its input: %2.").arg(program_, reason(errno)));
    // On EAGAIN, or a write that took nothing, this waits for room in the pipe; a wake from
    // terminate() loops back to the killed() check.
    if (!awaitFd(inputFd_, POLLOUT, deadline))
      throw TimeoutFailure(QStringLiteral("\"%1\" did not take its input in time.").arg(program_));
  }
}

void Process::closeInput() { closeFd(inputFd_); }

qsizetype Process::read(char* buffer, qsizetype capacity, milliseconds timeout) {
  if (!pipeOutput_ || outputFd_ < 0 || capacity <= 0) return 0;
  const auto deadline = steady_clock::now() + timeout;
  for (;;) {
    const ssize_t n = ::read(outputFd_, buffer, size_t(std::min<qsizetype>(capacity, SSIZE_MAX)));
    // 0 means end of file: the program and whatever shares its output have all closed it.
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN)
      throw Failure(QStringLiteral("Could not read the output of \"%1\": %2.").arg(program_, reason(errno)));
    // After terminate() the output may never come, so the read ends with 0 instead of waiting out
    // the timeout.
    if (killed()) return 0;
    if (!awaitFd(outputFd_, POLLIN, deadline))
      throw TimeoutFailure(QStringLiteral("\"%1\" gave no output in time.").arg(program_));
  }
}

bool Process::wait(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, timeout, [this] { return done_; });
}

ProcessResult Process::result() {
  std::unique_lock lock(mutex_);
  // Has no timeout of its own; it returns only once the monitor has reaped the child.
  finished_.wait(lock, [this] { return done_; });
  return result_;
}

ProcessResult runProcess(const ProcessCommand& command, QByteArrayView input) {
  const std::shared_ptr<Process> process = Process::start(command);
  if (command.input == ProcessCommand::Input::Pipe) {
    try {
      process->write(input, command.timeLimit);
    } catch (const Failure&) {
      // A program that stopped reading early tells by its exit how it went.
    }
    // Closed even after a failed write, so a program still reading sees end of file.
    process->closeInput();
  }
  return process->result();
}

}  // namespace vantrel
