/*
 * Formats durations and progress lines, and UploadProgress decides when to show them. phaseChanged
 * records the step and its start time and shows the step at once. blockWritten redraws the line in
 * place on each block; otherwise it prints a line only when a new tenth of the blocks is reached.
 * endLine ends a line drawn in place before other output.
 */
#include "cli/UpgradeProgress.h"

#include <cmath>

namespace tesk::cli
{
    juce::String formatDuration (double seconds)
    {
        // The value is rounded, and anything negative becomes 0. For example, 3725.4 gives 3725,
        // which is 1 hour, 2 minutes and 5 seconds: "1:02:05".
        const auto whole = juce::jmax ((juce::int64) 0, (juce::int64) std::llround (seconds));
        const auto hours = whole / 3600, minutes = (whole / 60) % 60, rest = whole % 60;
        const auto twoDigits = [] (juce::int64 n) { return juce::String (n).paddedLeft ('0', 2); };

        return hours > 0 ? juce::String (hours) + ":" + twoDigits (minutes) + ":" + twoDigits (rest)
                         : juce::String (minutes) + ":" + twoDigits (rest);
    }

    juce::String progressLine (const juce::String& step, int done, int total, double elapsedSeconds)
    {
        if (total <= 0)
            return step;

        // Clamped so the counts and the percent stay between 0/total and total/total.
        done = juce::jlimit (0, total, done);

        // Rounded down: 100 % only once the last block is in.
        const auto percent = (juce::int64) done * 100 / total;
        auto line = step + "  " + juce::String (done) + "/" + juce::String (total) + " blocks  " + juce::String (percent)
                  + "%  " + formatDuration (elapsedSeconds) + " elapsed";

        if (done > 0)
            line << "  " << formatDuration (elapsedSeconds * (total - done) / done) << " left";

        return line;
    }

    //==============================================================================
    double UploadProgress::secondsNow()
    {
        return juce::Time::getMillisecondCounterHiRes() / 1000.0;
    }

    UploadProgress::UploadProgress (bool drawInPlace, Writer writer, Clock c)
        : inPlace (drawInPlace), write (std::move (writer)), clock (std::move (c))
    {
    }

    void UploadProgress::phaseChanged (const juce::String& newStep)
    {
        step = newStep;
        phaseStart = clock();
        // Reset so the new phase prints its own tenths from the first one again.
        tenthsShown = 0;
        show (step);
    }

    void UploadProgress::blockWritten (int done, int total)
    {
        if (total <= 0)
            return;

        if (! inPlace)
        {
            // 37 of 124 blocks gives 370 / 124 = 2 tenths. A line goes out only when this rises
            // above the last value shown, so no line is printed while it is still 0.
            const int tenths = juce::jlimit (0, 10, (int) ((juce::int64) done * 10 / total));
            if (tenths <= tenthsShown)
                return;

            tenthsShown = tenths;
        }

        show (progressLine (step, done, total, clock() - phaseStart));
    }

    void UploadProgress::endLine()
    {
        // Only show() in place sets lineOpen, so in line mode nothing is written here.
        if (lineOpen)
            write ("\n");

        lineOpen = false;
    }

    void UploadProgress::show (const juce::String& line)
    {
        if (inPlace)
        {
            // Erasing to the line's end removes what a longer line before left behind.
            write ("\r" + line + "\x1b[K");
            lineOpen = true;
        }
        else
        {
            write (line + "\n");
        }
    }
}
