// A stand-in application for the single-instance test: the first start reports "primary" and
// waits (bounded) for a hand-over that carries arguments, reporting each hand-over it gets;
// later starts hand their arguments over and report it.
#include <juce_events/juce_events.h>

#include <iostream>

#include "platform/SingleInstance.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    tesk::SingleInstance instance ("Tesk Probe/Test");
    juce::StringArray received;
    bool done = false;

    const auto outcome = instance.handOverToRunningInstance (args, [&] (const juce::StringArray& handed)
    {
        // A hand-over with nothing whole in it only brings the window to the front.
        if (handed.isEmpty())
        {
            std::cout << "received nothing" << std::endl;
            return;
        }

        received = handed;
        done = true;
    });

    if (outcome.outcome == tesk::SingleInstance::Outcome::handedOver)
    {
        std::cout << "handed-over" << std::endl;
        return 0;
    }

    if (outcome.outcome == tesk::SingleInstance::Outcome::notAnswered)
    {
        std::cout << "not-answered: " << outcome.problem << std::endl;
        return 4;
    }

    std::cout << "primary" << std::endl;

    for (int i = 0; i < 300 && ! done; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    if (! done)
        return 3;

    juce::Array<juce::var> list;
    for (const auto& argument : received)
        list.add (argument);

    std::cout << "received: " << received.joinIntoString (" ") << std::endl;
    std::cout << "arguments: " << juce::JSON::toString (list, true) << std::endl;
    return 0;
}
