#pragma once

#include "app/render/media_player.h"

#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

namespace vantrel::test {

// A player that does what the test says and writes every call into a shared log ("open", "volume 0.35",
// "loop on", "seek 6960", "play", "pause"). Opening and seeking stay pending until the test finishes
// them, unless `autoFinish` is set, in which case they succeed on the next turn of the event loop.
class FakeMediaPlayer final : public MediaPlayer {
 public:
  FakeMediaPlayer(QString path, std::shared_ptr<QStringList> log) : path(std::move(path)), log_(std::move(log)) {}

  void open(Done done) override {
    record(QStringLiteral("open"));
    openDone_ = std::move(done);
    if (autoFinish) QTimer::singleShot(0, this, [this] { finishOpen(openResult); });
  }
  void setVolume(double v) override {
    volume = v;
    record(QStringLiteral("volume ") + QString::number(v));
  }
  void setLooping(bool on) override {
    looping = on;
    record(on ? QStringLiteral("loop on") : QStringLiteral("loop off"));
  }
  void seek(qint64 ms, Done done) override {
    record(QStringLiteral("seek ") + QString::number(ms));
    pendingSeek_ = ms;
    seekDone_ = std::move(done);
    if (autoFinish) QTimer::singleShot(0, this, [this] { finishSeek(true); });
  }
  void play() override {
    record(QStringLiteral("play"));
    playing = true;
    Q_EMIT changed();
  }
  void pause() override {
    record(QStringLiteral("pause"));
    playing = false;
    Q_EMIT changed();
  }
  qint64 duration() const override { return durationMs; }
  qint64 position() const override { return positionMs; }
  bool isPlaying() const override { return playing; }
  bool hasFailed() const override { return failed; }
  QImage picture() const override { return image; }

  // Test side.
  void finishOpen(bool ok) {
    if (Done done = std::move(openDone_)) done(ok);
  }
  bool seekPending() const { return static_cast<bool>(seekDone_); }
  void finishSeek(bool ok) {
    if (ok) positionMs = pendingSeek_;
    if (Done done = std::move(seekDone_)) done(ok);
  }
  // The player reports a new position (as a playing file does).
  void report(qint64 ms) {
    positionMs = ms;
    Q_EMIT changed();
  }
  void showPicture(const QImage& picture) {
    image = picture;
    Q_EMIT pictureChanged();
    Q_EMIT changed();
  }
  void breakDown() {
    failed = true;
    Q_EMIT changed();
  }

  QString path;
  bool autoFinish = false;
  bool openResult = true;
  qint64 durationMs = 10000;
  qint64 positionMs = 0;
  bool playing = false;
  bool failed = false;
  bool looping = false;
  double volume = 1;
  QImage image;

 private:
  void record(const QString& call) { log_->append(call); }

  std::shared_ptr<QStringList> log_;
  Done openDone_;
  Done seekDone_;
  qint64 pendingSeek_ = 0;
};

// Hands out fake players and keeps a pointer to each (valid while its owner keeps it).
struct FakePlayers {
  std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
  std::vector<FakeMediaPlayer*> made;
  bool autoFinish = false;
  qint64 durationMs = 10000;

  MediaPlayerFactory factory() {
    return [this](const QString& path) -> std::unique_ptr<MediaPlayer> {
      auto player = std::make_unique<FakeMediaPlayer>(path, log);
      player->autoFinish = autoFinish;
      player->durationMs = durationMs;
      made.push_back(player.get());
      return player;
    };
  }
  FakeMediaPlayer& last() { return *made.back(); }
  // The log since the last call, and cleared.
  QStringList take() {
    QStringList calls = *log;
    log->clear();
    return calls;
  }
};

}  // namespace vantrel::test
