#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace tesk
{

/** Misbehaviours a simulated product can be told to show (TESK_SIM_FAULTS). */
struct SimulatedFaults
{
    bool silentConnect = false;
    bool silentErase = false;
    bool silentReset = false;
    bool noReboot = false;
    bool echo = false;              // the loader answers connect, then only sends back what it gets
    std::set<int> silentBlocks;
    std::map<int, int> lateBlocks;  // block counter -> extra milliseconds
    int answerDelayMs = 0;
    int unplugAtBlock = -1;

    /** Block counters and delays a fault may name: whole numbers, never wrapped around. */
    static constexpr int mostBlocks = 65535;
    static constexpr int longestDelayMs = 600000;

    /** Parses "silent-connect,late-ack=3:500,…"; unknown entries, and entries whose numbers are
        not whole or out of range, are reported in `problems`. */
    static SimulatedFaults parse (const juce::String& text, juce::StringArray* problems = nullptr);
};

} // namespace tesk
