/*
 * Turns the comma-separated TESK_SIM_FAULTS text into a SimulatedFaults value, entry by entry,
 * starting from the defaults, which have no faults.
 */
#include "simulator/SimulatedFaults.h"

#include "platform/OutsideText.h"

namespace tesk
{

SimulatedFaults SimulatedFaults::parse (const juce::String& text, juce::StringArray* problems)
{
    SimulatedFaults faults;

    for (auto entry : juce::StringArray::fromTokens (text, ",", {}))
    {
        // Empty entries, such as those left by a trailing comma, are skipped without a report.
        entry = entry.trim();
        if (entry.isEmpty())
            continue;

        const auto key = entry.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto argument = entry.fromFirstOccurrenceOf ("=", false, false).trim();
        // These lambdas yield a number only for whole numbers within 0..mostBlocks or
        // 0..longestDelayMs. An entry whose number fails falls through to the problems list, like
        // an unknown key.
        const auto block = [] (const juce::String& text) { return OutsideText::wholeNumber (text, 0, mostBlocks); };
        const auto delay = [] (const juce::String& text) { return OutsideText::wholeNumber (text, 0, longestDelayMs); };

        // The key is the text before the first '=' and the argument is the text after it. A
        // repeated ack-delay or unplug-at-block keeps its last valid value, and silent-block
        // entries accumulate. late-ack takes "block:delay"; for example, late-ack=3:500 adds 500
        // ms to block 3's answer, and the argument must contain the colon.
        if (key == "silent-connect")          faults.silentConnect = true;
        else if (key == "silent-erase")       faults.silentErase = true;
        else if (key == "silent-reset")       faults.silentReset = true;
        else if (key == "no-reboot")          faults.noReboot = true;
        else if (key == "echo")               faults.echo = true;
        else if (key == "silent-block" && block (argument))     faults.silentBlocks.insert (*block (argument));
        else if (key == "ack-delay" && delay (argument))        faults.answerDelayMs = *delay (argument);
        else if (key == "unplug-at-block" && block (argument))  faults.unplugAtBlock = *block (argument);
        else if (key == "late-ack" && block (argument.upToFirstOccurrenceOf (":", false, false))
                 && delay (argument.fromFirstOccurrenceOf (":", false, false)) && argument.containsChar (':'))
        {
            // Naming a block again replaces its delay.
            faults.lateBlocks[*block (argument.upToFirstOccurrenceOf (":", false, false))]
                = *delay (argument.fromFirstOccurrenceOf (":", false, false));
        }
        else if (problems != nullptr)
        {
            // When no list is given, entries that are not understood are dropped silently.
            problems->add (entry);
        }
    }

    return faults;
}

} // namespace tesk
