#pragma once

#include <juce_core/juce_core.h>

#include "cli/TerminalText.h"

#include <functional>
#include <optional>

#include "core/KelvoProX.h"

namespace tesk { class MidiPortSystem; }

/** The subcommands of the tesk tool. Each command file registers its commands with a
    static CommandRegistration; main() dispatches on the first argument. */
namespace tesk::cli
{
    /** What the commands of one run of the tool share: the MIDI ports, chosen when a command
        first needs them (the system's, or the simulated product with TESK_MIDI=simulated). */
    class Tool
    {
    public:
        Tool();
        ~Tool();

        tesk::MidiPortSystem& ports();

    private:
        std::unique_ptr<tesk::MidiPortSystem> portSystem;

        JUCE_DECLARE_NON_COPYABLE (Tool)
    };

    struct Command
    {
        juce::String name;      // e.g. "send", or "firmware list" for a two-word command
        juce::String usage;     // the synopsis line, e.g. "tesk send (FILE | --mode SLUG) --port NAME"
        juce::String summary;   // one line for the command list
        juce::String help;      // the rest of --help: options and what the command does
        std::function<int (const juce::StringArray& args, Tool& tool)> run;  // args after the command name
    };

    struct CommandRegistration
    {
        explicit CommandRegistration (Command command);
    };

    const std::vector<Command>& allCommands();

    /** Prints "tesk: <message>" to stderr and returns the exit status for a usage error. */
    int usageError (const juce::String& message);

    /** Prints "tesk: <message>" to stderr and returns the exit status for a failed operation. */
    int failure (const juce::String& message);

    constexpr int exitOk = 0;
    constexpr int exitFailure = 1;
    constexpr int exitUsage = 2;

    /** Small argument reader: options with values (--port NAME), flags, and positionals.
        Unknown options are an error. */
    class Arguments
    {
    public:
        Arguments (const juce::StringArray& args, const juce::StringArray& optionsWithValue,
                   const juce::StringArray& flags = {});

        bool ok() const { return error.isEmpty(); }
        const juce::String& getError() const { return error; }

        bool has (const juce::String& option) const { return values.containsKey (option) || setFlags.contains (option); }
        juce::String get (const juce::String& option) const { return values.getValue (option, {}); }
        const juce::StringArray& positionals() const { return positional; }

    private:
        juce::StringPairArray values;
        juce::StringArray setFlags, positional;
        juce::String error;
    };

    void printLine (const juce::String& text);

    /** A numeric option's value: a whole number within low to high, or nothing. */
    std::optional<int> wholeNumber (const juce::String& text, int low, int high);

    /** A core for one command; it leaves the editor's settings file alone, and is gone when
        the command returns, whichever way it does. */
    struct CoreSession
    {
        explicit CoreSession (Tool& tool);

        std::unique_ptr<KelvoProX> core;

        JUCE_DECLARE_NON_COPYABLE (CoreSession)
    };

    /** Parses a slug of one of the four mapped modes; -1 when it is none of them. */
    int mappedModeForSlug (const juce::String& slug);

    /** "unknown mode "SLUG" (one of: mackie, ...)": the message for a slug of none of them. */
    juce::String unknownMode (const juce::String& slug);
}
