/*
 * Resolves featured theme ids, passing none to featuredThemeIds when no feed is attached.
 */
#include "app/shell/shell_context.h"

#include "app/core/featured_feed.h"
#include "app/model/theme_catalogue.h"

namespace vantrel {

QList<int> ShellContext::featuredIds() const { return featuredThemeIds(featured ? featured->ids() : std::nullopt); }

}  // namespace vantrel
