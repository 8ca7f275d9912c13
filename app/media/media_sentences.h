/*
 * User-facing sentences shared across the media code, as inline constexpr char arrays: every file
 * that includes this header uses the one definition, and each can go wherever a const char* or
 * QString is built.
 */
#pragma once

// The media folder's sentences that more than one place shows, each spelled out once.
namespace vantrel::media_sentences {

inline constexpr char kBackgroundMusic[] = "Background music";
// Answers every failure to open a player; kCannotReadAudioFile answers every unreadable WAV
// header.
inline constexpr char kCannotOpenAudio[] = "Could not open audio. Please try another file.";
inline constexpr char kCannotReadAudioFile[] = "Could not read this audio file.";
inline constexpr char kChooseAVoice[] = "Choose a voice";
inline constexpr char kCouldNotReadFile[] = "Could not read file";
inline constexpr char kDeleteRecording[] = "Delete recording";
inline constexpr char kExportedVideos[] = "Exported videos";
inline constexpr char kReadingScript[] = "Reading script / AI voice text";
inline constexpr char kRecordedVoice[] = "Recorded voice";
inline constexpr char kSelectAvailable[] = "Select available";
inline constexpr char kVoiceLanguage[] = "Voice language";
inline constexpr char kVoiceLongerThanVideo[] = "When voice is longer than video";

}  // namespace vantrel::media_sentences
