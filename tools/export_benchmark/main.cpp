// Export benchmark: `export_benchmark` runs the whole comparison; `export_benchmark --peak N [P [FOLDER]]`
// exports an N-second project (in P parts, else parts of 10 s; its media made in FOLDER, or reused from
// there) and prints this process's peak resident memory, and on standard error the export's wall time
// and processor time (its own and its programs').
// `export_benchmark --reference FOLDER` leaves there the media, the 30 s export's raw frames and sound,
// and prints the reference encoder's command line, so the two can be timed side by side from outside.
#include "app/core/process.h"
#include "app/export/windows_export.h"
#include "app/model/project.h"
#include "host/process_tuning.h"
#include "tests/export/export_media.h"
#include "tools/export_benchmark/benchmark_project.h"
#include "tools/tool_help.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::benchmark;
using namespace std::chrono_literals;

namespace {

void ffmpeg(const QStringList& args) { test::runFfmpeg(args, 3600s); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

// VmHWM belongs to this program's own memory; getrusage's peak would include the parent's
// peak from before the exec.
long peakKilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

const QString kReferenceVideo = "frames.rgba";
const QString kReferenceAudio = "audio.wav";

QStringList referenceArguments(const QString& folder, const QString& output) {
  return {"-f",       "rawvideo", "-pixel_format", "rgba",      "-video_size", "1920x1080",   "-framerate",
          "24",       "-i",       folder + '/' + kReferenceVideo, "-i",      folder + '/' + kReferenceAudio,
          "-map",     "0:v:0",    "-map",          "1:a:0",     "-c:v",        "libx264",     "-preset",
          "veryfast", "-crf",     "20",            "-pix_fmt",  "yuv420p",     "-c:a",        "aac",
          "-b:a",     "128k",     "-t",            "30.0",      "-movflags",   "+faststart",  output};
}

int peakRun(int seconds, int parts, const QString& mediaFolder) {
  QTemporaryDir dir;
  const QString folder = mediaFolder.isEmpty() ? dir.path() : mediaFolder;
  QDir().mkpath(folder);
  const Media media = makeMedia(folder);
  WindowsExport engine;
  const Project project = makeProject(media, seconds, parts);
  const double self0 = cpuSeconds(RUSAGE_SELF), children0 = cpuSeconds(RUSAGE_CHILDREN);
  QElapsedTimer timer;
  timer.start();
  const QString out = engine.exportProject(project, 1080, std::nullopt);
  std::fprintf(stderr, "export %.2f s; CPU: painting and feeding %.2f s, programs %.2f s\n", timer.elapsed() / 1000.0,
               cpuSeconds(RUSAGE_SELF) - self0, cpuSeconds(RUSAGE_CHILDREN) - children0);
  QFile::remove(out);
  QFile::remove(out + ".json");
  std::printf("%ld\n", peakKilobytes());
  return 0;
}

int referenceRun(const QString& folder) {
  QDir().mkpath(folder);
  const Media media = makeMedia(folder);
  WindowsExport engine;
  const QString out = engine.exportProject(makeProject(media, 30, 3), 1080, std::nullopt);
  ffmpeg({"-i", out, "-f", "rawvideo", "-pix_fmt", "rgba", folder + '/' + kReferenceVideo});
  ffmpeg({"-i", out, "-vn", "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2", folder + '/' + kReferenceAudio});
  QFile::remove(out);
  QFile::remove(out + ".json");
  std::printf("ffmpeg -hide_banner -loglevel error -nostdin -y %s\n",
              qPrintable(referenceArguments(folder, folder + "/reference.mp4").join(' ')));
  return 0;
}

long childPeak(const QString& self, int seconds, int parts) {
  ProcessCommand command;
  command.program = self;
  command.arguments = {"--peak", QString::number(seconds), QString::number(parts)};
  command.timeLimit = 3600s;
  command.output = ProcessCommand::Output::Capture;
  const ProcessResult r = runProcess(command);
  return r.output.trimmed().toLong();
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: export_benchmark\n       export_benchmark --peak SECONDS [PARTS [FOLDER]]\n       export_benchmark --reference FOLDER\n  With no arguments: exports a generated 30 s 1080p project and compares it with ffmpeg encoding\n  the same raw frames (several minutes). --peak exports a SECONDS-long project (in PARTS parts,\n  its media made in or reused from FOLDER) and prints its peak memory and processor time.\n  --reference leaves the media, raw frames and sound in FOLDER and prints the reference command.\n")) return 0;
  // As the program starts, so that the figures are the program's.
  host::tuneProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ignoreBrokenPipeSignal();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Corvail");
  QCoreApplication::setApplicationName("VantrelBenchmark");
  const QStringList args = app.arguments();
  if (args.size() >= 3 && args[1] == "--peak") return peakRun(args[2].toInt(), args.value(3).toInt(), args.value(4));
  if (args.size() >= 3 && args[1] == "--reference") return referenceRun(args[2]);

  QTemporaryDir dir;
  std::printf("Generating media...\n");
  const Media media = makeMedia(dir.path());
  const Project project = makeProject(media, 30);

  // The machine's speed wanders from run to run, so exports and reference encodings take turns
  // and the medians are compared.
  constexpr int kRounds = 3;
  std::vector<double> exports, encodes, tunedEncodes;
  const QString raw = dir.path() + '/' + kReferenceVideo;
  const QString audio = dir.path() + '/' + kReferenceAudio;
  for (int round = 0; round < kRounds; ++round) {
    WindowsExport engine;
    QElapsedTimer timer;
    const double self0 = cpuSeconds(RUSAGE_SELF), children0 = cpuSeconds(RUSAGE_CHILDREN);
    timer.start();
    const QString out = engine.exportProject(project, 1080, std::nullopt);
    exports.push_back(timer.elapsed() / 1000.0);
    const double self1 = cpuSeconds(RUSAGE_SELF), children1 = cpuSeconds(RUSAGE_CHILDREN);
    std::printf("export of 30 s at 1920x1080: %.2f s (theme %d); CPU: painting and feeding %.1f s, programs %.1f s\n",
                exports.back(), busyTheme(), self1 - self0, children1 - children0);

    // Reference: the export's own 720 frames (decoded back from its video, 6 GB of raw RGBA)
    // encoded from a file with the same settings.
    if (round == 0) {
      ffmpeg({"-i", out, "-f", "rawvideo", "-pix_fmt", "rgba", raw});
      ffmpeg({"-i", out, "-vn", "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2", audio});
    }
    QFile::remove(out);
    QFile::remove(out + ".json");
    // Twice: ffmpeg as it comes (the target's measure), and started as the export starts its own.
    for (const bool likeTheExport : {false, true}) {
      const double children2 = cpuSeconds(RUSAGE_CHILDREN);
      timer.restart();
      test::runFfmpeg(referenceArguments(dir.path(), dir.path() + "/reference.mp4"), 3600s,
                      likeTheExport ? WindowsExport::programEnvironment() : QStringList());
      (likeTheExport ? tunedEncodes : encodes).push_back(timer.elapsed() / 1000.0);
      std::printf("ffmpeg encoding the same 720 raw frames from a file%s: %.2f s; CPU %.1f s\n",
                  likeTheExport ? ", with the export's allocator settings" : "",
                  (likeTheExport ? tunedEncodes : encodes).back(), cpuSeconds(RUSAGE_CHILDREN) - children2);
    }
  }
  QFile::remove(raw);
  const double exportMedian = median(exports), encodeMedian = median(encodes);
  std::printf("medians of %d: export %.2f s, ffmpeg from a file %.2f s, ratio %.2f (target <= 1.30)\n", kRounds,
              exportMedian, encodeMedian, exportMedian / encodeMedian);
  std::printf("ffmpeg from a file with the export's allocator settings %.2f s, ratio %.2f\n", median(tunedEncodes),
              exportMedian / median(tunedEncodes));

  // Parts are exported a few at a time, so memory follows the parts under way, not the length:
  // the same three parts at three lengths, then parts of 10 s (one, three, six of them).
  const QString self = QCoreApplication::applicationFilePath();
  for (const int parts : {3, 0}) {
    const long peak10 = childPeak(self, 10, parts), peak30 = childPeak(self, 30, parts),
               peak60 = childPeak(self, 60, parts);
    std::printf("peak memory, %s: 10 s %.1f MB, 30 s %.1f MB, 60 s %.1f MB (60 s against 10 s: %+.1f %%)\n",
                parts ? "three parts at every length" : "parts of 10 s", peak10 / 1024.0, peak30 / 1024.0,
                peak60 / 1024.0, peak10 > 0 ? (peak60 - peak10) * 100.0 / peak10 : 0.0);
  }
  // A long project of short parts holds no more than a short one.
  const long peakFew = childPeak(self, 5, 10), peakMany = childPeak(self, 40, 80);
  std::printf("peak memory, parts of 0.5 s: 10 parts %.1f MB, 80 parts %.1f MB (80 against 10: %+.1f %%)\n",
              peakFew / 1024.0, peakMany / 1024.0, peakFew > 0 ? (peakMany - peakFew) * 100.0 / peakFew : 0.0);
  return 0;
}
