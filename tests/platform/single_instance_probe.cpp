// A stand-in application for the single-instance test: the first start reports "primary" and
// waits (bounded) for a hand-over; later starts hand their arguments over and report it.
#include <juce_events/juce_events.h>

#include <iostream>

#include "platform/SingleInstance.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    tesk::SingleInstance instance ("Tesk Probe/Test");
    juce::String received;
    bool done = false;

    if (instance.handOverToRunningInstance (args.joinIntoString (" "), [&] (const juce::String& line)
        {
            received = line;
            done = true;
        }))
    {
        std::cout << "handed-over" << std::endl;
        return 0;
    }

    std::cout << "primary" << std::endl;

    for (int i = 0; i < 300 && ! done; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    if (! done)
        return 3;

    std::cout << "received: " << received << std::endl;
    return 0;
}
