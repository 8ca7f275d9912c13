#pragma once

#include "app/core/ordered_map.h"

#include <QString>

#include <vector>

namespace vantrel {

// One voice of the "listVoices" answer.
struct VoiceRecord {
  QString id{};        // what "speakFile" selects by
  QString language{};  // e.g. "hi-IN"
  bool installed = true;
  bool network = false;

  friend bool operator==(const VoiceRecord&, const VoiceRecord&) = default;
};

// The 13 languages a voice can be offered for, code to label, in the order they are offered.
const StringMap& voiceLanguageTable();

// "female", "male" or "unknown", read from the whole words of the id.
QString voiceGender(const QString& id);
// The table's languages that some installed voice with an id speaks, in the table's order.
StringMap availableVoiceLanguages(const std::vector<VoiceRecord>& voices);
// "all" first, then "male" and "female" where some voice is of that gender.
StringMap availableVoiceGenders(const std::vector<VoiceRecord>& voices);
// "Female 3 · On device" for the voice at `index` (from 0) of a numbered list.
QString voiceChoiceLabel(const VoiceRecord& voice, int index);

}  // namespace vantrel
