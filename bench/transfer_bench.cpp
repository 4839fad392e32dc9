// A full map transfer to the simulated surface: wall time against the protocol's own floor
// (260 paced gaps of 2 ms = 520 ms), and the smallest gap the surface saw.
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

#include "core/KelvoProX.h"
#include "simulator/SimulatedMidiPorts.h"

int main()
{
    ::setenv ("TESK_MIDI", "simulated", 1);
    ::setenv ("TESK_SETTINGS_DIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tesk-bench").getFullPathName().toRawUTF8(), 1);
    juce::ScopedJuceInitialiser_GUI framework;

    const auto ports = tesk::choosePortSystem ({});
    auto* product = tesk::simulatedProductOf (*ports);
    const auto kelvo = std::make_unique<KelvoProX> (*ports);
    auto* core = kelvo.get();
    // Keeps the core from writing its settings when it goes at the end.
    core->setSavesSettingsOnExit (false);
    core->setControlMode (CtMode::userDefined);
    core->setCurrentOutputDevice ("Kelvo Pro X");

    constexpr int runs = 5;
    constexpr double floorMs = 260 * 2.0;
    // smallestGap starts far above any real gap, so the first run's value replaces it.
    double worstRatio = 0, totalMs = 0, smallestGap = 1e9;

    for (int run = 0; run < runs; ++run)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        const auto result = core->sendCurrentMapping();
        // Only the sendCurrentMapping call is timed.
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if (result.failed())
        {
            std::printf ("transfer failed: %s\n", result.getErrorMessage().toRawUTF8());
            return 1;
        }

        const auto received = product->lastMapTransfer();
        // A send that reports success can still be refused by the surface; either failure ends the
        // bench with status 1.
        if (! received.complete)
        {
            std::printf ("the surface rejected the transfer: %s\n", received.error.toRawUTF8());
            return 1;
        }

        totalMs += elapsed;
        // For example, 530 ms over the 520 ms floor gives 1.019, which is within the 1.02 goal.
        worstRatio = juce::jmax (worstRatio, elapsed / floorMs);
        smallestGap = juce::jmin (smallestGap, received.smallestPacedGapMs);
    }

    std::printf ("map transfer: mean %.1f ms over %d runs; floor %.0f ms; mean ratio %.4f, worst %.4f (goal <= 1.02)\n",
                 totalMs / runs, runs, floorMs, totalMs / runs / floorMs, worstRatio);
    std::printf ("smallest paced gap seen by the surface: %.3f ms (goal >= 2.0)\n", smallestGap);

    // The goals are printed, not checked: the status is 0 whenever every run completed.
    return 0;
}
