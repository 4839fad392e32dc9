#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#include "tests/support/TestFolders.h"

// Every test program starts here: it moves the settings file and the per-user runtime folder
// into a private temporary folder before anything can touch the real ones, keeps the framework
// off other programs' displays, and sets up its message loop for the whole run.
int main (int argc, char** argv)
{
    tesk::test::isolateFromUserFolders();

    // Without a display the framework would try ":0", which may be another test's short-lived
    // virtual display; components are laid out and painted without one.
    if (std::getenv ("DISPLAY") == nullptr)
        ::setenv ("DISPLAY", ":no-display", 1);

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
