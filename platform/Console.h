#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>

namespace tesk
{

/** Makes the standard output and error streams write their bytes as they are. Windows' C
    runtime would turn each "\n" into "\r\n"; the tool's output is to be the same bytes on every
    system, so that what scripts and files make of it compares equal. */
void writeStandardStreamsAsTheyAre();

/** True when the stream is a terminal that shows what is written as it comes (so that a line
    can be redrawn in place). */
bool isTerminal (std::FILE* stream);

/** While it lives, an interrupt from the terminal (Ctrl+C; on Windows also Ctrl+Break) sets
    `flag` instead of ending the process, so that a command can stop in order: close its ports,
    tell a device to restart. The handling that was there before comes back with its end.
    One at a time: the commands that want this run one after another. */
class ScopedInterruptHandler final
{
public:
    explicit ScopedInterruptHandler (std::atomic<bool>& flag);
    ~ScopedInterruptHandler();

private:
    std::atomic<bool>* previousFlag = nullptr;

   #if ! JUCE_WINDOWS
    void (*previousHandler) (int) = nullptr;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ScopedInterruptHandler)
};

} // namespace tesk
