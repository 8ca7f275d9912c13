/*
 * Checks that a default project's JSON text, once parsed back and written again, comes out byte
 * for byte the same.
 */
#include "app/model/project.h"

#include <gtest/gtest.h>

namespace vantrel {

TEST(ProjectSmoke, WriteReadWriteIsIdentical) {
  Project project;
  const QByteArray first = project.toJsonText();
  EXPECT_EQ(Project::fromJsonText(first).toJsonText(), first);
}

}  // namespace vantrel
