#pragma once

// Sentences this folder shows in more than one place.
namespace vantrel::media_sentences {

inline constexpr char kCouldNotReadFile[] = "Could not read file";
inline constexpr char kSelectAvailable[] = "Select available";
inline constexpr char kExportedVideos[] = "Exported videos";

}  // namespace vantrel::media_sentences
