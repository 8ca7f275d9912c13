/*
 * Holds, each spelled out once, the editor's user-visible sentences as UTF-8 char arrays. Some
 * contain non-ASCII marks ("·", "–"), so they must be read as UTF-8 when turned into a QString, as
 * editor_state.cpp does with QString(kProfileNotLoaded).
 */
#pragma once

// The editor's sentences that more than one place shows, each spelled out once.
namespace vantrel::editor_sentences {

inline constexpr char kAdjustCrop[] = "Adjust crop";
inline constexpr char kApplyPresetTitle[] = "Apply channel preset to this scene";
inline constexpr char kChangeDesign[] = "Change design";
inline constexpr char kCopyInAnotherSize[] = "Create a copy in another size";
inline constexpr char kEditText[] = "Edit text";
inline constexpr char kFavouriteTheme[] = "Favourite theme";
inline constexpr char kFontType[] = "Font type";
// The %1 is left in the text for the caller to fill in with the frame's number before showing it.
inline constexpr char kFrameNumber[] = "Frame %1";
inline constexpr char kHeadlineInput[] = "Headline · multiple lines";
inline constexpr char kLogo[] = "Logo";
inline constexpr char kMakeACopy[] = "Make a copy";
inline constexpr char kMoveAndResizeImages[] = "Move & resize images";
inline constexpr char kNewsBadge[] = "News badge";
// The %1 is left for the part's number, filled in by the caller.
inline constexpr char kPartNumber[] = "Part %1";
inline constexpr char kPhotoDuration[] = "Photo duration";
// Ends in a separator and a space, so it is only the start of a label; the rest is appended after
// it.
inline constexpr char kPhotoDurationOf[] = "Photo duration · ";
inline constexpr char kPlayLater[] = "Play later";
inline constexpr char kPositionSize[] = "Position / size";
inline constexpr char kPresetName[] = "Preset name";
inline constexpr char kProfileNotLoaded[] = "Profile could not be loaded. Your saved scene branding is unchanged.";
inline constexpr char kReporterPhoto[] = "Reporter photo";
inline constexpr char kSavePresetTitle[] = "Save channel preset";
// The range shown here has to stay the same as the 1 to 600 seconds that parts::photoSeconds
// accepts.
inline constexpr char kSecondsRange[] = "Seconds (1–600)";
inline constexpr char kSelectPhotosOrVideos[] = "Select photos or videos";
inline constexpr char kTickerInput[] = "Scrolling ticker · single line";
inline constexpr char kTrimCrop[] = "Trim / crop";
inline constexpr char kUseDroppedFilesAs[] = "Use dropped files as";
inline constexpr char kWatermarkText[] = "Watermark text";

}  // namespace vantrel::editor_sentences
