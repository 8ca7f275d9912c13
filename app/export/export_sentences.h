/*
 * Shared user-facing sentences of the export code, kept as narrow character arrays so each
 * converts to QString where it is used, as the export state does for its failure fallbacks. The
 * ones marked %1 are filled in with QString::arg.
 */
#pragma once

// Sentences this folder shows in more than one place.
namespace vantrel::export_sentences {

inline constexpr char kAboutThisVideo[] = "About this video";
inline constexpr char kAudioUnreadable[] = "Could not read this audio file.";
inline constexpr char kBeforeYouExport[] = "Before you export";
inline constexpr char kCouldNotCreateWorkFolder[] = "Could not create the export's working folder.";
// %1: the file's name.
inline constexpr char kCouldNotRead[] = "Could not read %1.";
// The fallback used when a failed save carries no sentence of its own.
inline constexpr char kCouldNotSaveVideo[] = "Could not save the video.";
inline constexpr char kCouldNotWriteSegmentList[] = "Could not write the export's segment list.";
inline constexpr char kCreateNewVideo[] = "Create new video";
inline constexpr char kExportCancelled[] = "Export cancelled.";
// The fallback exportFailureText uses when a failure has no sentence or is not a std::exception.
inline constexpr char kExportFailed[] = "Export failed.";
inline constexpr char kExportInformation[] = "Export information";
inline constexpr char kExportVideo[] = "Export video";
inline constexpr char kExportedVideo[] = "Exported video";
// %1: the file's name.
inline constexpr char kMediaMissing[] = "Media is missing: %1";
inline constexpr char kPathsNotText[] = "The argument \"paths\" must be a list of text.";
inline constexpr char kProjectUnreadable[] = "The project could not be read.";
inline constexpr char kSaveMp4As[] = "Save MP4 as…";
inline constexpr char kSaving[] = "Saving…";
inline constexpr char kThumbnailUnavailable[] = "Thumbnail unavailable.";
inline constexpr char kVideoProcessingTimedOut[] = "Video processing timed out.";
inline constexpr char kVideoUnavailable[] = "This video is unavailable.";

}  // namespace vantrel::export_sentences
