/*
 * Holds shared texts as constexpr UTF-8 char arrays; callers turn them into QString with
 * QString::fromUtf8 or hand them to failedWith, so nothing is translated or allocated until shown.
 */
#pragma once

// The shell's sentences that more than one place shows.

namespace vantrel::shell_sentences {

// Full sentences for the message bar or an empty page, each ending with a stop.
inline constexpr char kDraftsLoadFailed[] = "Could not load saved projects. Pull down to retry.";
inline constexpr char kNoDrafts[] =
    "No projects for this account yet. Start from Home, or use the import icon above for older drafts.";
inline constexpr char kDraftUpdateFailed[] = "Could not update this project. Please try again.";
inline constexpr char kDraftsDeleteFailed[] =
    "Some drafts could not be deleted. The list has been refreshed; please try again.";
inline constexpr char kDraftImported[] = "Project imported into this account.";
inline constexpr char kDraftImportFailed[] = "Could not import this project. Original files are unchanged.";

// Short labels and headings, without a final stop.
inline constexpr char kCannotListDrafts[] = "Could not list saved projects";
inline constexpr char kContinueEditing[] = "Continue editing";
inline constexpr char kCurrentDraft[] = "Current draft";
inline constexpr char kSavedProjects[] = "Saved projects";
inline constexpr char kLastEditedMonth[] = "Last edited month";
inline constexpr char kProjectName[] = "Project name";
inline constexpr char kFeaturedThemes[] = "Featured themes";
inline constexpr char kFavoriteThemes[] = "Favorite Themes";

}  // namespace vantrel::shell_sentences
