/*
 * Holds one part's audio panel: a shared AudioPanelWork plus listening, recording, voice and music
 * states built on it in declaration order. It forwards the work's redraw, switches modes and
 * closes everything once.
 */
#include "app/media/audio_panel_state.h"

#include <QTimer>

#include <cmath>

namespace vantrel {

AudioPanelState::AudioPanelState(AudioPanelServices services, AudioPanelBinding binding, QObject* parent)
    : QObject(parent),
      work_(std::move(services), std::move(binding)),
      listening_(work_),
      recorder_(work_, listening_),
      voice_(work_),
      music_(work_, listening_) {
  connect(&work_, &AudioPanelWork::redraw, this, &AudioPanelState::redraw);
}

AudioPanelState::~AudioPanelState() { close(); }

QString AudioPanelState::timeLabel(double seconds) {
  // For 65.2 seconds: rounded up to 66, that is 1 minute and 6 seconds, giving "01:06". NaN,
  // infinity and negative values give "00:00".
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, static_cast<qint64>(std::ceil(seconds))) : 0;
  return QString("%1:%2").arg(whole / 60, 2, 10, QChar('0')).arg(whole % 60, 2, 10, QChar('0'));
}

void AudioPanelState::setMode(const QString& mode) {
  // The mode cannot change while an action or recording runs, and choosing the current mode again
  // does nothing.
  if (work_.locked() || mode_ == mode) return;
  mode_ = mode;
  Q_EMIT redraw();
  if (mode_ == "ai") voice_.loadVoices();
}

void AudioPanelState::applicationStateChanged(Qt::ApplicationState state) {
  if (work_.closed()) return;
  if (state == Qt::ApplicationActive && mode_ == "ai" && !work_.busy()) voice_.loadVoices();
  recorder_.applicationStateChanged(state);
}

void AudioPanelState::close() { close(false); }

void AudioPanelState::closeWithEditor() { close(true); }

void AudioPanelState::close(bool storeAtOnce) {
  if (work_.closed()) return;
  work_.setClosed();
  listening_.stopTimer();
  recorder_.close(storeAtOnce);
  const AudioPanelBinding& binding = work_.binding();
  if (binding.owner && binding.onBusy)
    QTimer::singleShot(0, binding.owner.data(), [onBusy = binding.onBusy] { onBusy(false); });
  work_.audio().stop();
}

}  // namespace vantrel
