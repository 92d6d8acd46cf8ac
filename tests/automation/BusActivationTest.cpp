/*
 * Checks that the activation file text names the service and quotes the program path, escaping
 * quotes, dollar signs, backquotes and backslashes before appending -Embedding.
 */
#include "automation/BusActivation.h"

#include <gtest/gtest.h>

namespace {

TEST(AutomationBusActivation, ProgramPathIsQuotedForTheBus) {
  EXPECT_EQ(ActivationFileText(QStringLiteral("com.korvanetech.Nodrix"),
                               QStringLiteral("/home/a b/\"x\"/$n`\\nodrix")),
            QStringLiteral("[D-BUS Service]\nName=com.korvanetech.Nodrix\n"
                           "Exec=\"/home/a b/\\\"x\\\"/\\$n\\`\\\\nodrix\" -Embedding\n"));
}

}  // namespace
