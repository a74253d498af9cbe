/*
 * Checks which command lines leave the main window hidden: only "-shell" in lower case as the
 * first argument hides it, while other spelling or position shows it.
 */
#include "app/AppMain.h"

#include "app/TformName.h"

#include <gtest/gtest.h>

namespace {

TEST(AppMain, ShellArgumentKeepsTheWindowHidden)
{
    struct Case
    {
        QStringList args;
        bool shown;
    };
    const QList<Case> cases = {
        {{"mirrorcull"}, true},
        {{"mirrorcull", "-shell"}, false},
        {{"mirrorcull", "-Shell"}, true},
        {{"mirrorcull", "/tmp", "-shell"}, true},
    };
    for (const Case &c : cases) {
        // Each case builds its own window; the unique_ptr destroys it at the end of the iteration.
        const std::unique_ptr<TformName> window = createApplicationWindows(c.args);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->isVisible(), c.shown) << c.args.join(' ').toStdString();
    }
}

} // namespace
