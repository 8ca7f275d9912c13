#pragma once

#include "app/core/ordered_map.h"
#include "app/media/audio_panel_work.h"
#include "app/media/voice_choices.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace vantrel {

// A voiceover spoken by the speech engine from the script: the engine's voices by language and
// gender, a short sample, and the generated voice stored in the part.
class SyntheticVoiceState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSampleCodePoints = 180;
  // Voices can take a moment to appear after an install: an empty list is asked for once more.
  static constexpr std::chrono::milliseconds kVoicesAskedAgainAfter{500};

  explicit SyntheticVoiceState(AudioPanelWork& work, QObject* parent = nullptr);

  const QString& language() const { return language_; }
  const QString& genderFilter() const { return genderFilter_; }
  const std::vector<VoiceRecord>& voices() const { return voices_; }
  bool loadingVoices() const { return loadingVoices_; }
  const std::optional<QString>& voiceError() const { return voiceError_; }

  StringMap availableLanguages() const;
  std::vector<VoiceRecord> languageVoices() const;
  std::vector<VoiceRecord> filteredVoices() const;
  StringMap genderOptions() const;
  // Whether the chosen voice ("voiceId") is one of the filtered voices.
  bool voiceChosen() const;

  void loadVoices();
  void chooseLanguage(const QString& code);
  void chooseGender(const QString& key);
  void chooseVoice(const QString& id);
  void generate();
  void testVoice();
  void stopSample();

 private:
  void applyVoiceList(const VantrelAudio::List& list);
  void selectAvailableVoice();

  AudioPanelWork& work_;
  QString language_ = QStringLiteral("hi-IN");
  QString genderFilter_ = QStringLiteral("all");
  std::vector<VoiceRecord> voices_;
  bool loadingVoices_ = false;
  std::optional<QString> voiceError_;
};

}  // namespace vantrel
