/*
 * Holds the speech-voice choices for one scene's voiceover and runs the engine calls behind them.
 * loadVoices fills the voice list, and the language and gender filter are kept here. The chosen
 * voice id, language and script are stored as content of the part through AudioPanelWork. Language
 * and gender choices re-run selectAvailableVoice, which leaves voiceId on one of the filtered
 * voices or removes it. generate and testVoice go through work_.run, which gives each a done
 * callback to call with null on success or with the failure.
 */
#include "app/media/synthetic_voice_state.h"

#include "app/core/settled.h"
#include "app/model/project.h"

#include <QPointer>

#include <algorithm>

namespace vantrel {

using Value = VantrelAudio::Value;
using Map = VantrelAudio::Map;
using List = VantrelAudio::List;

namespace {

constexpr char kLoadFailed[] = "Could not load voices. Check that espeak-ng is installed, then refresh.";

bool isTableLanguage(const QString& code) { return voiceLanguageTable().contains(code); }

// The first `limit` code points, never splitting a surrogate pair.
QString firstCodePoints(const QString& text, int limit) {
  // Example: for "a", then a character outside the Basic Multilingual Plane, then "b", a limit of
  // 2 counts 1 unit and then 2, giving the first 3 units. A high surrogate at the very end counts
  // as one unit.
  qsizetype units = 0;
  for (int points = 0; points < limit && units < text.size(); ++points)
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  return text.left(units);
}

}  // namespace

SyntheticVoiceState::SyntheticVoiceState(AudioPanelWork& work, QObject* parent) : QObject(parent), work_(work) {
  // A stored language is taken only when the table knows it; otherwise the default "hi-IN" stays.
  if (work_.part()) {
    const QString stored = work_.content("voiceLanguage");
    if (isTableLanguage(stored)) language_ = stored;
  }
}

StringMap SyntheticVoiceState::availableLanguages() const { return availableVoiceLanguages(voices_); }

std::vector<VoiceRecord> SyntheticVoiceState::languageVoices() const {
  std::vector<VoiceRecord> out;
  // A language outside the table has no voices here, even if the engine lists some, and
  // uninstalled voices are left out too.
  if (!isTableLanguage(language_)) return out;
  for (const VoiceRecord& v : voices_)
    if (v.language == language_ && v.installed) out.push_back(v);
  return out;
}

std::vector<VoiceRecord> SyntheticVoiceState::filteredVoices() const {
  std::vector<VoiceRecord> out = languageVoices();
  // "all" keeps every voice; any other key keeps only those whose voiceGender equals it exactly.
  if (genderFilter_ != "all")
    std::erase_if(out, [&](const VoiceRecord& v) { return voiceGender(v.id) != genderFilter_; });
  return out;
}

StringMap SyntheticVoiceState::genderOptions() const { return availableVoiceGenders(languageVoices()); }

bool SyntheticVoiceState::voiceChosen() const {
  const Scene* scene = work_.part();
  // Reads the scene's content directly, so a missing part or an absent voiceId counts as no
  // choice.
  const QString* id = scene ? scene->content.find("voiceId") : nullptr;
  if (!id) return false;
  const std::vector<VoiceRecord> filtered = filteredVoices();
  return std::any_of(filtered.begin(), filtered.end(), [&](const VoiceRecord& v) { return v.id == *id; });
}

void SyntheticVoiceState::loadVoices() {
  // A second call while a load runs, including the wait before the second ask, does nothing.
  if (loadingVoices_ || work_.closed()) return;
  loadingVoices_ = true;
  voiceError_.reset();
  Q_EMIT work_.redraw();
  // A failed answer, or an exception while applying the list, clears the voices and the chosen
  // voice and sets the error text. Either way, loading ends and the panel redraws. An answer
  // without a list is treated as an empty list.
  auto finish = [this](const Settled<std::optional<List>>& listed) {
    std::exception_ptr failure = listed.failure;
    if (!failure) {
      try {
        applyVoiceList(listed.value->value_or(List{}));
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) {
      voices_.clear();
      work_.removeContent("voiceId");
      voiceError_ = QString(kLoadFailed);
    }
    loadingVoices_ = false;
    Q_EMIT work_.redraw();
  };
  whenSettled(work_.audio().listVoices(), this, [this, finish](const Settled<std::optional<List>>& first) {
    // A failure or a non-empty list finishes at once. An empty list is asked for once more after
    // kVoicesAskedAgainAfter, and that second answer finishes whatever it holds. The QPointer
    // skips the second ask if this state is gone by then.
    if (!first.ok() || !VantrelAudio::voiceRecords(first.value->value_or(List{})).empty()) return finish(first);
    timerOr(work_.services().timer, this)(kVoicesAskedAgainAfter, [self = QPointer<SyntheticVoiceState>(this), finish] {
      if (self) whenSettled(self->work_.audio().listVoices(), self.data(), finish);
    });
  });
}

void SyntheticVoiceState::applyVoiceList(const List& list) {
  voices_ = VantrelAudio::voiceRecords(list);
  const StringMap available = availableLanguages();
  // If the current language has no voices now, the first language in the map's order is taken, or
  // none when the engine lists no languages.
  if (!available.contains(language_)) language_ = available.empty() ? QString() : available.begin()->first;
  genderFilter_ = "all";
  selectAvailableVoice();
  Q_EMIT work_.redraw();
  work_.tellEditor();
}

void SyntheticVoiceState::selectAvailableVoice() {
  const std::vector<VoiceRecord> filtered = filteredVoices();
  const QString id = work_.content("voiceId");
  // The chosen voice is kept while the filter still shows it. Otherwise the first filtered voice
  // is chosen, or the choice is removed when none fits.
  const bool kept = std::any_of(filtered.begin(), filtered.end(), [&](const VoiceRecord& v) { return v.id == id; });
  if (!kept) {
    if (filtered.empty()) work_.removeContent("voiceId");
    else work_.setContent("voiceId", filtered.front().id);
  }
  work_.setContent("voiceLanguage", language_);
}

void SyntheticVoiceState::chooseLanguage(const QString& code) {
  // Ignored while panel work runs. A new language resets the gender filter, since the old filter
  // may match no voice in it.
  if (work_.busy()) return;
  language_ = code;
  genderFilter_ = "all";
  selectAvailableVoice();
  work_.setContent("voiceLanguage", code);
  work_.change();
}

void SyntheticVoiceState::chooseGender(const QString& key) {
  if (work_.busy()) return;
  // Narrowing the filter can hide the chosen voice; selectAvailableVoice then moves the choice to
  // the first voice left.
  genderFilter_ = key;
  selectAvailableVoice();
  work_.change();
}

void SyntheticVoiceState::chooseVoice(const QString& id) {
  if (work_.busy()) return;
  work_.setContent("voiceId", id);
  work_.change();
}

void SyntheticVoiceState::generate() {
  work_.run([this](AudioPanelWork::Done done) {
    const QString text = work_.script().trimmed();
    // An empty or all-blank script fails the run without asking the engine. Otherwise the trimmed
    // script and the language are stored before speaking, so they match the voice that comes back.
    if (text.isEmpty()) return done(std::make_exception_ptr(PlatformFailure("EMPTY", "Enter the voice script first.")));
    work_.setContent("voiceScript", text);
    work_.setContent("voiceLanguage", language_);
    work_.change();
    whenSettled(work_.audio().speakFile(text, language_, work_.content("voiceId")), this,
                [this, done](const Settled<std::optional<Map>>& spoken) {
                  // A successful call without a map stores nothing, and done still gets a null
                  // failure. The label names the language, or shows its code when the language is
                  // no longer among the available ones.
                  if (spoken.ok() && *spoken.value) {
                    const QString label = availableLanguages().value(language_, language_);
                    work_.storeVoice(**spoken.value, QString::fromUtf8("AI voice · ") + label);
                  }
                  done(spoken.failure);
                });
  });
}

void SyntheticVoiceState::testVoice() {
  work_.run([this](AudioPanelWork::Done done) {
    const QString text = work_.script().trimmed();
    if (text.isEmpty())
      return done(std::make_exception_ptr(PlatformFailure("EMPTY", "Enter a short script to test this voice.")));
    const QString sample = firstCodePoints(text, kSampleCodePoints);
    whenSettled(work_.audio().speakFile(sample, language_, work_.content("voiceId"), true), this,
                [this, done](const Settled<std::optional<Map>>& spoken) {
                  // The sample file is played only after it has been spoken. The run ends with the
                  // playback's failure, or with the speaking failure when no file came back.
                  if (!spoken.ok() || !*spoken.value) return done(spoken.failure);
                  whenSettled(work_.audio().play(answerText(**spoken.value, "path"), 1.0), this,
                              [done](const Settled<Value>& played) { done(played.failure); });
                });
  });
}

void SyntheticVoiceState::stopSample() { work_.audio().stop(); }

}  // namespace vantrel
