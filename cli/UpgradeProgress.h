#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** How the tesk tool shows an upload's progress: one line redrawn in place on a terminal, whole
    lines elsewhere (a log file, a pipe to another program). */
namespace tesk::cli
{
    /** "0:08", "12:05"; from an hour on "1:02:03". Rounded to the nearest second. */
    juce::String formatDuration (double seconds);

    /** One line of an upload's progress, e.g. "Installing  37/124 blocks  29%  0:08 elapsed  0:19 left".
        Only the step when there are no blocks to count; the time left is guessed from the pace so
        far, and left out until the first block is in. */
    juce::String progressLine (const juce::String& step, int done, int total, double elapsedSeconds);

    /** Turns an upload's phase changes and confirmed blocks into progress text. In place, every
        change redraws one line (carriage return, the line, cleared to its end); otherwise a line
        goes out per phase and per tenth of the blocks. Elapsed time counts from the phase's start. */
    class UploadProgress
    {
    public:
        using Writer = std::function<void (const juce::String& text)>;
        using Clock = std::function<double()>;

        static double secondsNow();

        UploadProgress (bool inPlace, Writer writer, Clock clock = secondsNow);

        void phaseChanged (const juce::String& step);
        void blockWritten (int done, int total);

        /** Finishes a line drawn in place, so that other text starts on a line of its own. */
        void endLine();

    private:
        void show (const juce::String& line);

        const bool inPlace;
        const Writer write;
        const Clock clock;
        juce::String step;
        double phaseStart = 0.0;
        int tenthsShown = 0;
        bool lineOpen = false;
    };
}
