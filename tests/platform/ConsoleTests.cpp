// The terminal: Ctrl+C turned into a request to stop while a command runs, and what counts as a
// terminal to redraw a line on.
#include <gtest/gtest.h>

#include "platform/Console.h"

#include <thread>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <csignal>
#endif

namespace
{
/** Sends this process the interrupt a user's Ctrl+C would; false where it cannot be sent. */
bool interruptThisProcess()
{
   #if JUCE_WINDOWS
    // The event goes to every process of the console; the handler runs on a thread the system
    // starts, so wait for it a little.
    if (GetConsoleWindow() == nullptr && ! AllocConsole())
        return false;

    return GenerateConsoleCtrlEvent (CTRL_C_EVENT, 0) != 0;
   #else
    return std::raise (SIGINT) == 0;
   #endif
}

bool becomesTrue (const std::atomic<bool>& flag)
{
    for (int i = 0; i < 200 && ! flag.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return flag.load();
}

TEST (Console, CtrlCWhileAHandlerLivesSetsItsFlagAndTheProcessGoesOn)
{
    std::atomic<bool> outer { false }, inner { false };
    {
        const tesk::ScopedInterruptHandler outerHandler (outer);
        {
            // The innermost handler gets it; the outer one gets the next after the inner ends.
            const tesk::ScopedInterruptHandler innerHandler (inner);
            if (! interruptThisProcess())
                GTEST_SKIP() << "this process has no console to send Ctrl+C to";
            EXPECT_TRUE (becomesTrue (inner));
            EXPECT_FALSE (outer.load());
        }

        inner = false;
        ASSERT_TRUE (interruptThisProcess());
        EXPECT_TRUE (becomesTrue (outer));
        EXPECT_FALSE (inner.load());
    }
}

#if ! JUCE_WINDOWS
std::atomic<int> ownHandlerCalls { 0 };
extern "C" void ownHandler (int) { ++ownHandlerCalls; }

TEST (Console, TheEarlierSignalHandlerComesBack)
{
    const auto before = std::signal (SIGINT, ownHandler);
    {
        std::atomic<bool> flag { false };
        const tesk::ScopedInterruptHandler handler (flag);
        std::raise (SIGINT);
        EXPECT_TRUE (flag.load());
        EXPECT_EQ (ownHandlerCalls.load(), 0);
    }

    std::raise (SIGINT);
    EXPECT_EQ (ownHandlerCalls.load(), 1);
    std::signal (SIGINT, before);
}
#endif

TEST (Console, FilesAndTheNullDeviceAreNoTerminals)
{
   #if JUCE_WINDOWS
    const char* nullDevice = "NUL";
   #else
    const char* nullDevice = "/dev/null";
   #endif

    for (auto* stream : { std::tmpfile(), std::fopen (nullDevice, "w") })
    {
        ASSERT_NE (stream, nullptr);
        EXPECT_FALSE (tesk::isTerminal (stream));
        std::fclose (stream);
    }
}
} // namespace
