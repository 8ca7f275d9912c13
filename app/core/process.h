#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <vector>
#include <mutex>
#include <thread>

namespace vantrel {

// Ignores SIGPIPE for the whole process, so writing to a program that has ended fails that
// write with EPIPE instead of ending the program. Call once at start; Process::start also does.
void ignoreBrokenPipeSignal();

// How to run an outside program. Arguments go to it as they are: there is never a shell.
struct ProcessCommand {
  QString program;  // a path, or a name looked up on PATH
  QStringList arguments;
  // Every run has a limit; when it passes, the program and its process group are killed.
  std::chrono::milliseconds timeLimit{0};
  QString workingDirectory;  // empty: the current one

  enum class Input { Null, Pipe };
  enum class Output { Null, Capture, Pipe };
  enum class Errors { Null, Tail };
  Input input = Input::Null;     // Pipe: feed it with Process::write
  Output output = Output::Null;  // Capture: collected into the result; Pipe: read with Process::read
  Errors errors = Errors::Null;  // Tail: the last `errorTailLength` characters, decoded as UTF-8
  qsizetype errorTailLength = 4000;
  // Size asked for the input and output pipes (F_SETPIPE_SZ); 0 keeps the system's.
  int pipeBufferSize = 0;
  // Processors the program may run on (indices); empty: any. Programs that size their thread
  // pools by the processors they may use start fewer threads.
  std::vector<int> processors;
  // "NAME=value" entries the program gets in place of any inherited variable of that name.
  QStringList environment;
};

struct ProcessResult {
  int exitCode = -1;        // -1 unless the program exited by itself
  int signal = 0;           // the signal that ended it, or 0
  bool timedOut = false;    // killed because its time limit passed
  bool terminated = false;  // Process::terminate was called before the end
  QByteArray output;        // Output::Capture
  QString errorTail;        // Errors::Tail
  bool errorTailMalformed = false;  // the error output was not valid UTF-8 (the tail is still given)

  // Exited by itself with code 0 (even if a kill came after that).
  bool succeeded() const { return exitCode == 0; }
};

// One running program. A monitor thread drains error output (and captured or discarded output),
// enforces the time limit and reaps the child, so nothing waits on a full pipe and no zombie is
// left. write/read block the calling thread (never the UI thread); terminate() may come from any
// thread. Destroying a Process that still runs kills and reaps it.
class Process {
 public:
  // Throws Failure when the program cannot be started (for instance when it does not exist).
  static std::shared_ptr<Process> start(const ProcessCommand& command);
  // The processors this process may run on, in increasing order.
  static std::vector<int> usableProcessors();
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Writes all of `bytes` to the program's input, waiting while the pipe is full. Throws
  // Failure when the program stopped reading (EPIPE) or was killed, TimeoutFailure when the
  // bytes were not all taken within `timeout`.
  void write(QByteArrayView bytes, std::chrono::milliseconds timeout);
  // As write(), but the pipe takes the caller's memory pages instead of a copy of the bytes
  // (where the system can): they must stay unchanged until the program has read them, which
  // is certain once inputCapacity() more bytes have been sent after them, or the program has ended.
  void lend(QByteArrayView bytes, std::chrono::milliseconds timeout);
  // How many bytes the input pipe holds.
  qsizetype inputCapacity() const;
  // Ends the program's input, so it sees end of file.
  void closeInput();
  // With Output::Pipe: reads what output is there (up to `capacity` bytes), waiting for some;
  // returns 0 at the end of the output or after terminate(). Throws TimeoutFailure when nothing came for `timeout`.
  qsizetype read(char* buffer, qsizetype capacity, std::chrono::milliseconds timeout);

  // Kills the program and its process group now (SIGKILL). Safe from any thread, at any time.
  void terminate();
  // Whether the program has ended and been reaped, waiting at most `timeout`.
  bool wait(std::chrono::milliseconds timeout);
  // Waits for the end (at most the time limit) and returns what the run gave.
  ProcessResult result();

  qint64 pid() const { return pid_; }

 private:
  explicit Process(const ProcessCommand& command);
  void launch(const ProcessCommand& command);
  void monitor();
  void killGroupLocked();
  void send(QByteArrayView bytes, std::chrono::milliseconds timeout, bool byReference);
  bool killed();
  // Waits until `fd` is ready, terminate() is called or the deadline passes (false).
  bool awaitFd(int fd, short events, std::chrono::steady_clock::time_point deadline);

  QString program_;
  std::chrono::steady_clock::time_point deadline_;
  qsizetype tailLength_;
  bool captureOutput_ = false;
  bool pipeOutput_ = false;
  qint64 pid_ = -1;
  int inputFd_ = -1;
  int outputFd_ = -1;  // the caller reads it (Output::Pipe) or the monitor drains it
  int errorFd_ = -1;
  int wakeFd_ = -1;  // signalled once, on terminate, and never cleared
  int pidFd_ = -1;

  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;    // reaped, result complete
  bool reaped_ = false;  // the pid may be reused: never signal it again
  bool killed_ = false;
  ProcessResult result_;
  std::thread monitor_;
};

// Starts a program, feeds it `input` (with Input::Pipe) and waits for its end.
ProcessResult runProcess(const ProcessCommand& command, QByteArrayView input = {});

}  // namespace vantrel
