/*
 * Turns the voices a speech engine reports into picker choices: a fixed table maps language codes
 * to labels, the gender is read from each voice's id, and the offered languages and genders are
 * narrowed to what the given voices actually provide. voiceGender feeds both the gender filter and
 * each voice's numbered label, so the same id always reads the same way in both.
 */
#include "app/media/voice_choices.h"

#include <QRegularExpression>
#include <QSet>

namespace vantrel {

const StringMap& voiceLanguageTable() {
  static const StringMap table{
      {"hi-IN", QString::fromUtf8("Hindi · हिन्दी")},
      {"en-IN", QString::fromUtf8("English (India)")},
      {"bn-IN", QString::fromUtf8("Bengali · বাংলা")},
      {"mr-IN", QString::fromUtf8("Marathi · मराठी")},
      {"te-IN", QString::fromUtf8("Telugu · తెలుగు")},
      {"ta-IN", QString::fromUtf8("Tamil · தமிழ்")},
      {"gu-IN", QString::fromUtf8("Gujarati · ગુજરાતી")},
      {"kn-IN", QString::fromUtf8("Kannada · ಕನ್ನಡ")},
      {"ml-IN", QString::fromUtf8("Malayalam · മലയാളം")},
      {"pa-IN", QString::fromUtf8("Punjabi · ਪੰਜਾਬੀ")},
      {"ur-IN", QString::fromUtf8("Urdu · اردو")},
      {"or-IN", QString::fromUtf8("Odia · ଓଡ଼ିଆ")},
      {"as-IN", QString::fromUtf8("Assamese · অসমীয়া")},
  };
  return table;
}

QString voiceGender(const QString& id) {
  // Lower-casing first lets every run of non-letters, digits included, act as a separator, so
  // "hi-in-female-2" splits into "hi", "in" and "female".
  static const QRegularExpression separators("[^a-z]+");
  const QStringList pieces = id.toLower().split(separators, Qt::SkipEmptyParts);
  // Whole pieces are compared, so "female" never matches "male"; an id holding both words reads as
  // female because it is tested first.
  if (pieces.contains("female")) return "female";
  if (pieces.contains("male")) return "male";
  return "unknown";
}

StringMap availableVoiceLanguages(const std::vector<VoiceRecord>& voices) {
  QSet<QString> spoken;
  // Voices that are not installed or whose id is blank or only spaces are skipped, as are
  // languages missing from the table.
  for (const VoiceRecord& v : voices)
    if (v.installed && !v.id.trimmed().isEmpty()) spoken.insert(v.language);
  StringMap available;
  // Walking the table rather than the voices keeps the table's order whatever order the voices
  // arrive in.
  for (const auto& [code, label] : voiceLanguageTable())
    if (spoken.contains(code)) available.set(code, label);
  return available;
}

StringMap availableVoiceGenders(const std::vector<VoiceRecord>& voices) {
  bool male = false;
  bool female = false;
  // Every voice counts here, installed or not, and a voice read as "unknown" adds no entry.
  for (const VoiceRecord& v : voices) {
    const QString gender = voiceGender(v.id);
    male = male || gender == "male";
    female = female || gender == "female";
  }
  StringMap genders{{"all", "All voices"}};
  if (male) genders.set("male", "Male");
  if (female) genders.set("female", "Female");
  return genders;
}

QString voiceChoiceLabel(const VoiceRecord& voice, int index) {
  const QString gender = voiceGender(voice.id);
  const QString word = gender == "male" ? "Male" : gender == "female" ? "Female" : "Voice";
  // The index is shown counted from 1, and the network flag alone picks "Online" over "On device".
  return word + ' ' + QString::number(index + 1) + QString::fromUtf8(" · ") + (voice.network ? "Online" : "On device");
}

}  // namespace vantrel
