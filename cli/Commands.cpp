/*
 * Shared machinery for the tool's subcommands: a registry that command files fill through static
 * CommandRegistration objects, stderr helpers that return exit statuses, ports chosen on first
 * use, a core per command, mode slug lookup and an argument reader.
 */
#include "cli/Commands.h"

#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "simulator/SimulatedMidiPorts.h"
#include "model/Vocabulary.h"
#include "platform/OutsideText.h"

#include <iostream>

namespace tesk::cli
{
namespace
{
    // A function-local static is built on first call, so registrations from other files' static
    // objects never reach an unconstructed vector, whatever order the files initialise in.
    std::vector<Command>& registry()
    {
        static std::vector<Command> commands;
        return commands;
    }
}

CommandRegistration::CommandRegistration (Command command) { registry().push_back (std::move (command)); }

const std::vector<Command>& allCommands() { return registry(); }

int usageError (const juce::String& message)
{
    std::cerr << "tesk: " << terminalText (message) << " (see tesk --help)" << std::endl;
    return exitUsage;
}

int failure (const juce::String& message)
{
    std::cerr << "tesk: " << terminalText (message) << std::endl;
    return exitFailure;
}

void printLine (const juce::String& text) { std::cout << text << std::endl; }

std::optional<int> wholeNumber (const juce::String& text, int low, int high)
{
    return OutsideText::wholeNumber (text, low, high);
}

Tool::Tool() = default;
Tool::~Tool() = default;

tesk::MidiPortSystem& Tool::ports()
{
    // Chosen on the first call only and kept for the Tool's life; a command that never asks for
    // ports opens none.
    if (portSystem == nullptr)
        portSystem = tesk::choosePortSystem (Messages::powerOnTransfer);

    return *portSystem;
}

CoreSession::CoreSession (Tool& tool) : core (std::make_unique<KelvoProX> (tool.ports()))
{
    core->setSavesSettingsOnExit (false);
}

int mappedModeForSlug (const juce::String& slug)
{
    // Compared case-sensitively against each mapped mode's slug, so a slug that differs only in
    // case gives -1.
    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
        if (slug == CtMode::slugForType (mode))
            return mode;
    return -1;
}

juce::String unknownMode (const juce::String& slug)
{
    juce::StringArray slugs;
    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
        slugs.add (CtMode::slugForType (mode));

    return "unknown mode " + slug.quoted() + " (one of: " + slugs.joinIntoString (", ") + ")";
}

Arguments::Arguments (const juce::StringArray& args, const juce::StringArray& optionsWithValue,
                      const juce::StringArray& flags)
{
    values.setIgnoresCase (false);

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--")
        {
            for (++i; i < args.size(); ++i)
                positional.add (args[i]);
            break;
        }

        // A lone - is positional; any other single-dash word, such as -v, stops parsing with an
        // error.
        if (! arg.startsWith ("--") || arg == "-")
        {
            if (arg.startsWith ("-") && arg != "-")
            {
                error = "unknown option " + arg.quoted();
                return;
            }
            positional.add (arg);
            continue;
        }

        // --port=A gives the name --port and the value A, while --port A takes the next argument
        // instead; a repeated option keeps its last value, and a flag written with = is reported
        // as unknown.
        const auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        const bool inlineValue = arg.contains ("=");

        if (optionsWithValue.contains (name))
        {
            if (! inlineValue && i + 1 >= args.size())
            {
                error = name + " needs a value";
                return;
            }
            values.set (name, inlineValue ? arg.fromFirstOccurrenceOf ("=", false, false) : args[++i]);
        }
        else if (flags.contains (name) && ! inlineValue)
        {
            setFlags.add (name);
        }
        else
        {
            error = "unknown option " + name.quoted();
            return;
        }
    }
}
}
