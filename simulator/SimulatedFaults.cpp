#include "simulator/SimulatedFaults.h"

namespace tesk
{

SimulatedFaults SimulatedFaults::parse (const juce::String& text, juce::StringArray* problems)
{
    SimulatedFaults faults;

    for (auto entry : juce::StringArray::fromTokens (text, ",", {}))
    {
        entry = entry.trim();
        if (entry.isEmpty())
            continue;

        const auto key = entry.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto argument = entry.fromFirstOccurrenceOf ("=", false, false).trim();
        const bool numeric = argument.containsOnly ("0123456789") && argument.isNotEmpty();

        if (key == "silent-connect")          faults.silentConnect = true;
        else if (key == "silent-erase")       faults.silentErase = true;
        else if (key == "silent-reset")       faults.silentReset = true;
        else if (key == "no-reboot")          faults.noReboot = true;
        else if (key == "echo")               faults.echo = true;
        else if (key == "silent-block" && numeric)     faults.silentBlocks.insert (argument.getIntValue());
        else if (key == "ack-delay" && numeric)        faults.answerDelayMs = argument.getIntValue();
        else if (key == "unplug-at-block" && numeric)  faults.unplugAtBlock = argument.getIntValue();
        else if (key == "late-ack" && argument.matchesWildcard ("*:*", true))
        {
            const auto block = argument.upToFirstOccurrenceOf (":", false, false);
            const auto delay = argument.fromFirstOccurrenceOf (":", false, false);

            if (block.containsOnly ("0123456789") && delay.containsOnly ("0123456789")
                && block.isNotEmpty() && delay.isNotEmpty())
                faults.lateBlocks[block.getIntValue()] = delay.getIntValue();
            else if (problems != nullptr)
                problems->add (entry);
        }
        else if (problems != nullptr)
        {
            problems->add (entry);
        }
    }

    return faults;
}

} // namespace tesk
