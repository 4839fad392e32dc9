#include <gtest/gtest.h>

#include "cli/UpgradeProgress.h"

namespace
{
using tesk::cli::UploadProgress;

TEST (ProgressLine, ReadsAsStepBlocksPercentAndTimes)
{
    struct Case
    {
        const char* step;
        int done, total;
        double elapsed;
        const char* expected;
    };

    const Case cases[] = {
        { "Installing", 37, 124, 8.0, "Installing  37/124 blocks  29%  0:08 elapsed  0:19 left" },
        // Nothing to guess the time left from yet.
        { "Installing", 0, 124, 0.4, "Installing  0/124 blocks  0%  0:00 elapsed" },
        // One block short of the end is not yet 100 %.
        { "Installing", 123, 124, 61.0, "Installing  123/124 blocks  99%  1:01 elapsed  0:00 left" },
        { "Installing", 124, 124, 75.6, "Installing  124/124 blocks  100%  1:16 elapsed  0:00 left" },
        // A slow link: the estimate runs into hours.
        { "Installing", 1, 124, 30.0, "Installing  1/124 blocks  0%  0:30 elapsed  1:01:30 left" },
        // A count past the end (the last block's share runs over) stays at the end.
        { "Installing", 130, 124, 10.0, "Installing  124/124 blocks  100%  0:10 elapsed  0:00 left" },
        // Phases without blocks show their name only.
        { "Connecting", 0, 0, 3.0, "Connecting" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tesk::cli::progressLine (c.step, c.done, c.total, c.elapsed), juce::String (c.expected))
            << c.step << " " << c.done << "/" << c.total << " after " << c.elapsed << " s";
}

/** An upload played against a progress display with a clock that moves one second per block. */
struct Played
{
    explicit Played (bool inPlace)
        : progress (inPlace, [this] (const juce::String& text) { written.add (text); }, [this] { return now; })
    {
    }

    void upload (int blocks)
    {
        progress.phaseChanged ("Connecting");
        progress.phaseChanged ("Erasing");
        now += 5.0;  // the erase is not part of the blocks' pace
        progress.phaseChanged ("Installing");

        for (int i = 1; i <= blocks; ++i)
        {
            now += 1.0;
            progress.blockWritten (i, blocks);
        }

        progress.phaseChanged ("Resetting");
        progress.endLine();
    }

    juce::String all() const { return written.joinIntoString ({}); }

    double now = 100.0;
    juce::StringArray written;
    UploadProgress progress;
};

TEST (UploadProgress, ElsewhereWritesALinePerPhaseAndPerTenthOfTheBlocks)
{
    Played played (false);
    played.upload (124);

    EXPECT_FALSE (played.all().containsChar ('\r'));
    EXPECT_FALSE (played.all().contains ("\x1b"));

    juce::StringArray lines;
    lines.addLines (played.all().trimEnd());

    const juce::StringArray expected {
        "Connecting",
        "Erasing",
        "Installing",
        "Installing  13/124 blocks  10%  0:13 elapsed  1:51 left",
        "Installing  25/124 blocks  20%  0:25 elapsed  1:39 left",
        "Installing  38/124 blocks  30%  0:38 elapsed  1:26 left",
        "Installing  50/124 blocks  40%  0:50 elapsed  1:14 left",
        "Installing  62/124 blocks  50%  1:02 elapsed  1:02 left",
        "Installing  75/124 blocks  60%  1:15 elapsed  0:49 left",
        "Installing  87/124 blocks  70%  1:27 elapsed  0:37 left",
        "Installing  100/124 blocks  80%  1:40 elapsed  0:24 left",
        "Installing  112/124 blocks  90%  1:52 elapsed  0:12 left",
        "Installing  124/124 blocks  100%  2:04 elapsed  0:00 left",
        "Resetting",
    };
    EXPECT_EQ (lines, expected);
}

TEST (UploadProgress, OnATerminalRedrawsOneLineAndEndsItOnce)
{
    Played played (true);
    played.upload (4);

    // Every change is drawn over the line before, cleared to its end; one newline closes it.
    ASSERT_EQ (played.written.size(), 4 + 4 + 1);
    for (int i = 0; i < played.written.size() - 1; ++i)
    {
        EXPECT_TRUE (played.written[i].startsWith ("\r")) << i;
        EXPECT_TRUE (played.written[i].endsWith ("\x1b[K")) << i;
        EXPECT_FALSE (played.written[i].containsChar ('\n')) << i;
    }

    EXPECT_EQ (played.written[4], "\rInstalling  2/4 blocks  50%  0:02 elapsed  0:02 left\x1b[K");
    EXPECT_EQ (played.written.strings.getLast(), "\n");

    // Nothing drawn since: nothing to end.
    played.progress.endLine();
    EXPECT_EQ (played.written.size(), 9);
}
}
