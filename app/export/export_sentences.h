#pragma once

// Sentences this folder shows in more than one place.
namespace vantrel::export_sentences {

inline constexpr char kCreateNewVideo[] = "Create new video";
inline constexpr char kSaveMp4As[] = "Save MP4 as…";
inline constexpr char kSaving[] = "Saving…";
inline constexpr char kVideoUnavailable[] = "This video is unavailable.";
inline constexpr char kCouldNotSaveVideo[] = "Could not save the video.";
inline constexpr char kProjectUnreadable[] = "The project could not be read.";
inline constexpr char kExportFailed[] = "Export failed.";
inline constexpr char kAudioUnreadable[] = "Could not read this audio file.";
inline constexpr char kThumbnailUnavailable[] = "Thumbnail unavailable.";

}  // namespace vantrel::export_sentences
