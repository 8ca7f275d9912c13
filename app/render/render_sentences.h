/*
 * User-visible English sentences kept as constant character arrays in one namespace, so each is
 * spelled once and every screen of the render code that shows it uses the same text.
 */
#pragma once

// Sentences this folder shows in more than one place.
namespace vantrel::render_sentences {

inline constexpr char kImageUnavailable[] = "Image unavailable";
inline constexpr char kRotatingHeadlines[] = "Rotating headlines";
inline constexpr char kTimePerMessage[] = "Time per message";
inline constexpr char kAnimation[] = "Animation";
// The %1 is a placeholder in the style of QString::arg, to be filled with the message's number.
inline constexpr char kMessageNumber[] = "Message %1";
inline constexpr char kZoomIn[] = "Zoom in";
inline constexpr char kZoomOut[] = "Zoom out";
inline constexpr char kUseImage[] = "Use image";
inline constexpr char kSaving[] = "Saving…";
inline constexpr char kRestartPreview[] = "Restart preview";
inline constexpr char kLivePreview[] = "Live preview";

}  // namespace vantrel::render_sentences
