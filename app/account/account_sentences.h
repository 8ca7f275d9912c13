#pragma once

// Sentences the account pages show in more than one place.

namespace vantrel::account_sentences {

inline constexpr char kAccountDeleted[] = "Your account and associated server data have been deleted.";
inline constexpr char kUnableToComplete[] = "Unable to complete this request. Please try again.";
// What an account deletion leaves, wherever it is asked for.
inline constexpr char kDeletionKeeps[] = "Local projects and videos in your exports folder are not deleted.";

}  // namespace vantrel::account_sentences
