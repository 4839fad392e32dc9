/*
 * Parses the command line and dispatches it to one registered command. The raw process arguments
 * are first turned into UTF-8 text and checked as a whole. Then the code handles --version and the
 * tool's own help, picks the registered command whose space-separated name is the longest leading
 * match, and removes those words. Anything left goes to that command's run, unless it asks for the
 * command's help. Before any command runs, a requested simulated device's settings are checked,
 * and the JUCE framework is started before the Tool is made.
 */
#include <juce_events/juce_events.h>

#include <iostream>

#include "cli/Commands.h"
#include "core/ProjectInfo.h"
#include "platform/Console.h"
#include "platform/OutsideText.h"
#include "simulator/SimulatedMidiPorts.h"
#include "simulator/SimulatedProduct.h"

namespace
{
    // Lists every registered command with its name padded to 18 columns, so the summaries line up
    // as long as no name is longer than that.
    void printToolHelp()
    {
        std::cout << "tesk: the command-line companion of the KelvoPro X/XS editor\n\n"
                     "Usage: tesk COMMAND [OPTIONS]\n\nCommands:\n";

        for (const auto& command : tesk::cli::allCommands())
            std::cout << "  " << command.name.paddedRight (' ', 18) << command.summary << "\n";

        std::cout << "\nEvery command takes --help; tesk --version prints the version. With TESK_MIDI=simulated\n"
                     "the MIDI ports are those of a simulated KelvoPro X (see the README).\n";
    }

    void printCommandHelp (const tesk::cli::Command& command)
    {
        std::cout << "Usage: " << command.usage << "\n\n" << command.summary << "\n";
        if (command.help.isNotEmpty())
            std::cout << "\n" << command.help << "\n";
    }
}

int main (int argc, char** argv)
{
    tesk::writeStandardStreamsAsTheyAre();

    const auto arguments = tesk::OutsideText::processArguments (argc, argv);
    // These pointers point into the strings held by arguments, so arguments must stay alive and
    // unchanged while utf8Arguments is in use.
    std::vector<const char*> utf8Arguments;
    for (const auto& argument : arguments)
        utf8Arguments.push_back (argument.c_str());

    // A failed check ends the run with the usage status before any argument is read as text.
    if (const auto input = tesk::OutsideText::checkProcessInput ((int) utf8Arguments.size(), utf8Arguments.data()); input.failed())
    {
        std::cerr << "tesk: " << input.getErrorMessage() << std::endl;
        return tesk::cli::exitUsage;
    }

    juce::StringArray args;
    // Starts at 1 to skip the program name; each argument is converted with the longest length
    // allowed for process strings.
    for (size_t i = 1; i < utf8Arguments.size(); ++i)
        args.add (*tesk::OutsideText::fromCString (utf8Arguments[i], tesk::OutsideText::longestProcessString));

    // Only a lone --version is handled here; with other arguments after it, it goes on to command
    // matching like any other word.
    if (args.size() == 1 && args[0] == "--version")
    {
        std::cout << ProjectInfo::nameAndVersion << " (build " << ProjectInfo::buildString << ")" << std::endl;
        return tesk::cli::exitOk;
    }

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        printToolHelp();
        // With no arguments the help is still printed, but the run exits with the usage status;
        // help that was asked for exits with success.
        return args.isEmpty() ? tesk::cli::exitUsage : tesk::cli::exitOk;
    }

    // The longest registered name that the arguments begin with ("firmware list" before "firmware").
    const tesk::cli::Command* chosen = nullptr;
    int words = 0;

    for (const auto& command : tesk::cli::allCommands())
    {
        const auto nameWords = juce::StringArray::fromTokens (command.name, " ", {});
        // A name with more words than there are arguments can never match.
        bool matches = nameWords.size() <= args.size();

        for (int i = 0; matches && i < nameWords.size(); ++i)
            matches = args[i] == nameWords[i];

        // The strict comparison keeps the first registered command among names of equal length;
        // for example, with "firmware list x", "firmware" matches with 1 word and "firmware list"
        // with 2, so the second is chosen and "x" is left for it.
        if (matches && nameWords.size() > words)
        {
            chosen = &command;
            words = nameWords.size();
        }
    }

    if (chosen == nullptr)
        return tesk::cli::usageError ("unknown command " + args[0].quoted());

    // The command's run sees only the words after its name.
    args.removeRange (0, words);

    // A --help or -h anywhere in the remaining arguments shows the command's help, even where it
    // would be an option's value.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        printCommandHelp (*chosen);
        return tesk::cli::exitOk;
    }

    // A simulated device told to misbehave in a way it cannot is a mistake in the command, not
    // a setting to pass over.
    if (tesk::simulatedPortsRequested())
    {
        juce::StringArray problems;
        // The config is built only to collect its problems; the result itself is not kept.
        tesk::SimulatedProduct::Config::fromEnvironment (&problems);

        if (! problems.isEmpty())
            return tesk::cli::usageError ("the simulated device cannot use " + problems.joinIntoString ("; "));
    }

    // The framework's message loop serves the waits of the MIDI and network code.
    juce::ScopedJuceInitialiser_GUI framework;
    // Declared after the framework initialiser, so the Tool is destroyed before the framework
    // shuts down.
    tesk::cli::Tool tool;
    return chosen->run (args, tool);
}
