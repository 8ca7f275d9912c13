#pragma once

// The editor's sentences that more than one place shows.

namespace vantrel::editor_sentences {

inline constexpr char kApplyPresetTitle[] = "Apply channel preset to this scene";
inline constexpr char kFrameNumber[] = "Frame %1";
inline constexpr char kLogo[] = "Logo";
inline constexpr char kMoveAndResizeImages[] = "Move & resize images";
inline constexpr char kPhotoDurationOf[] = "Photo duration · ";
inline constexpr char kPhotoDurationSeconds[] = "Seconds (1–600)";
inline constexpr char kPositionSize[] = "Position / size";
inline constexpr char kPresetName[] = "Preset name";
inline constexpr char kReporterPhoto[] = "Reporter photo";
inline constexpr char kSavePresetTitle[] = "Save channel preset";
inline constexpr char kSelectPhotosOrVideos[] = "Select photos or videos";
inline constexpr char kTrimCrop[] = "Trim / crop";

}  // namespace vantrel::editor_sentences
