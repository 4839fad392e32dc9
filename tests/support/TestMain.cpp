#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#include "TestFolders.h"

// Every test program starts here: it moves the settings file and the per-user runtime folder
// into a private temporary folder before anything can touch the real ones, and sets up the
// framework's message loop for the whole run.
int main (int argc, char** argv)
{
    tesk::test::isolateFromUserFolders();

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
