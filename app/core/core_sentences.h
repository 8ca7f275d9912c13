#pragma once

// The core's sentences that more than one place shows.

namespace vantrel::core_sentences {

// A program that could not be started: its name, then why.
inline constexpr char kCouldNotStart[] = "Could not start \"%1\": %2.";

}  // namespace vantrel::core_sentences
