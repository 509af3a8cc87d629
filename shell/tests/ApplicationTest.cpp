// What reaches the console's event loop: a failure is shown with its user message, a declined
// operation (a text-less error such as the core's EAbort) not at all.

#include <stdexcept>

#include <gtest/gtest.h>

#include "Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

TEST(ShowException, DeclinedQuietFailuresShown)
{
    pel::ScriptedDialogs dialogs;
    pel::DialogProviderScope scope(&dialogs);

    shell::ShowException(pel::Error(QString()));
    EXPECT_TRUE(dialogs.calls().isEmpty()) << "a declined delete shows no empty box";

    shell::ShowException(pel::Error(QStringLiteral("Ne možete izbrisati ovaj zapis jer je u vezi sa drugim zapisima.")));
    shell::ShowException(std::runtime_error("disk full"));
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls().at(0).kind, pel::MessageKind::Error);
    EXPECT_EQ(dialogs.calls().at(0).text, QStringLiteral("Ne možete izbrisati ovaj zapis jer je u vezi sa drugim zapisima."));
    EXPECT_EQ(dialogs.calls().at(1).text, QStringLiteral("disk full"));
}
