// Map commands of the tesk tool: list ports, show a map file, print or send the wire sequence,
// and write a factory map as a file. They work through the same core as the editor.
#include <iostream>
#include <set>

#include "model/Arrays.h"
#include "cli/Commands.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "platform/MidiPorts.h"
#include "model/Names.h"
#include "norvik_core/Product.h"

namespace tesk::cli
{
namespace
{
    /** The core for one command; it leaves the editor's settings file alone. */
    struct CoreSession
    {
        CoreSession()
        {
            core = KelvoProX::getInstance();
            core->setSavesSettingsOnExit (false);
        }

        ~CoreSession() { KelvoProX::deleteInstance(); }

        KelvoProX* core = nullptr;
    };

    juce::String mappedSlugs()
    {
        juce::StringArray slugs;
        for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
            slugs.add (CtMode::slugForType (mode));
        return slugs.joinIntoString (", ");
    }

    juce::String unknownMode (const juce::String& slug)
    {
        return "unknown mode " + slug.quoted() + " (one of: " + mappedSlugs() + ")";
    }

    /** Parses a slug of one of the four mapped modes; -1 when it is none of them. */
    int mappedModeForSlug (const juce::String& slug)
    {
        for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
            if (slug == CtMode::slugForType (mode))
                return mode;
        return -1;
    }

    juce::String hexBytes (const juce::MidiMessage& message)
    {
        juce::StringArray bytes;
        for (int i = 0; i < message.getRawDataSize(); ++i)
            bytes.add (juce::String::toHexString (message.getRawData()[i]).paddedLeft ('0', 2).toUpperCase());
        return bytes.joinIntoString (" ");
    }

    /** Makes the map a command works on current: a file's map (loaded as the editor's Load File
        does) or a mode's factory map. Returns an empty string or an error message. */
    juce::String chooseMap (KelvoProX& core, const Arguments& arguments)
    {
        const bool hasMode = arguments.has ("--mode");
        const auto& files = arguments.positionals();

        if (hasMode == (files.size() == 1) || files.size() > 1)
            return "give either one map FILE or --mode SLUG";

        if (hasMode)
        {
            const int mode = mappedModeForSlug (arguments.get ("--mode"));
            if (mode < 0)
                return unknownMode (arguments.get ("--mode"));
            core.setControlMode (mode);
            return {};
        }

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
        if (! file.existsAsFile())
            return "no such file: " + file.getFullPathName();

        const auto result = core.openFile (file);
        return result.wasOk() ? juce::String() : file.getFullPathName() + ": " + result.getErrorMessage();
    }

    /** --model x|xs: the KelvoPro X's or the XS's product id; 0 when the text is neither. */
    int productIdForModel (const Arguments& arguments)
    {
        const auto model = arguments.has ("--model") ? arguments.get ("--model") : juce::String ("x");
        if (model == "x")  return norvik::Product::KelvoProX;
        if (model == "xs") return norvik::Product::KelvoProXS;
        return 0;
    }

    /** Sets the core up for a transfer: the model's product id and the map. Returns an empty
        string or the problem. */
    juce::String prepareTransfer (KelvoProX& core, const Arguments& arguments)
    {
        const int productId = productIdForModel (arguments);
        if (productId == 0)
            return "--model takes x or xs";

        core.setPID (productId);
        return chooseMap (core, arguments);
    }

    //==============================================================================
    int runPorts (const juce::StringArray& args)
    {
        const Arguments arguments (args, {});
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.positionals().isEmpty())
            return usageError ("ports takes no arguments");

        auto& ports = MidiPortSystem::get();
        printLine ("Inputs:");
        for (const auto& name : ports.getInputNames())
            printLine ("  " + name);
        printLine ("Outputs:");
        for (const auto& name : ports.getOutputNames())
            printLine ("  " + name);
        return exitOk;
    }

    int runShow (const juce::StringArray& args)
    {
        const Arguments arguments (args, {});
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (arguments.positionals().size() != 1)
            return usageError ("show needs exactly one map FILE");

        CoreSession session;
        if (const auto problem = chooseMap (*session.core, arguments); problem.isNotEmpty())
            return failure (problem);

        const auto map = session.core->getCurrentMap();
        const int mode = map.getCtMode();
        printLine ("mode: " + map.getState().getProperty (Tags::mode).toString() + " (" + CtMode::nameForType (mode) + ")");
        printLine (juce::String ("id").paddedRight (' ', 5) + juce::String ("kind").paddedRight (' ', 14)
                   + juce::String ("type").paddedRight (' ', 7) + juce::String ("chan").paddedRight (' ', 6)
                   + juce::String ("value").paddedRight (' ', 7) + "name");

        // A repeated id shows once, as its first occurrence: that is the one the editor, the
        // working table and the transfer use.
        std::set<int> shown;
        juce::StringArray repeated;

        for (const auto& control : map.getState().getChildWithName (Tags::controls))
        {
            const int id = Defa::getCid (control);

            if (! shown.insert (id).second)
            {
                repeated.addIfNotAlreadyThere (juce::String (id));
                continue;
            }

            const int kind = CtKind (control.getProperty (Tags::kind).toString());
            const int value = control.getProperty (Tags::value, 0);
            const auto type = control.getProperty (Tags::type).toString();
            const int code = Defa::getMstyForSel (CtType (type).getType());
            const int item = Defa::selForval2 (mode, kind, value);
            const auto name = item >= 0 ? Defa::getName3 (mode, kind, item, code) : juce::String();

            printLine (juce::String (id).paddedRight (' ', 5)
                       + control.getProperty (Tags::kind).toString().paddedRight (' ', 14)
                       + type.paddedRight (' ', 7)
                       + control.getProperty (Tags::chan).toString().paddedRight (' ', 6)
                       + juce::String (value).paddedRight (' ', 7) + name.trim());
        }

        if (! repeated.isEmpty())
            std::cerr << "tesk: the file repeats control ids " << repeated.joinIntoString (", ")
                      << "; only the first control with each id is used" << std::endl;

        return exitOk;
    }

    int runWire (const juce::StringArray& args)
    {
        const Arguments arguments (args, { "--mode", "--model" });
        if (! arguments.ok())
            return usageError (arguments.getError());

        CoreSession session;
        if (const auto problem = prepareTransfer (*session.core, arguments); problem.isNotEmpty())
            return usageError (problem);

        for (const auto& step : Messages::makeTransferSequence (session.core->getCurrentMap(), session.core->getPID()))
            printLine (hexBytes (step.message));
        return exitOk;
    }

    int runSave (const juce::StringArray& args)
    {
        const Arguments arguments (args, { "--mode" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.has ("--mode") || arguments.positionals().size() != 1)
            return usageError ("save needs --mode SLUG and one FILE");

        const int mode = mappedModeForSlug (arguments.get ("--mode"));
        if (mode < 0)
            return usageError (unknownMode (arguments.get ("--mode")));

        CoreSession session;
        session.core->setControlMode (mode);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positionals()[0]);
        const auto result = session.core->saveCurrentMapping (file);

        if (result.failed())
            return failure (file.getFullPathName() + ": " + result.getErrorMessage());

        printLine ("Wrote " + file.getFullPathName());
        return exitOk;
    }

    int runSend (const juce::StringArray& args)
    {
        const Arguments arguments (args, { "--mode", "--model", "--port" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.has ("--port"))
            return usageError ("send needs --port NAME (see tesk ports)");

        CoreSession session;
        if (const auto problem = prepareTransfer (*session.core, arguments); problem.isNotEmpty())
            return usageError (problem);

        session.core->setCurrentOutputDevice (arguments.get ("--port"));
        const auto result = session.core->sendCurrentMapping();

        if (result.failed())
        {
            std::cout << result.getErrorMessage() << std::endl;
            return exitFailure;
        }

        printLine ("Done!");
        return exitOk;
    }

    const juce::String modeHelp = "SLUG is one of: mackie (MCP), logic (Logic), pro-tools (HUI), "
                                  "user-defined (User Defined (MCP)).";

    const CommandRegistration portsCommand ({
        "ports", "tesk ports", "List the MIDI input and output ports.", {}, runPorts });

    const CommandRegistration showCommand ({
        "show", "tesk show FILE", "Show the map in a .tesk file as a table.",
        "Columns: control id, kind, message type, MIDI channel, value, and the name of the value in the map's mode.",
        runShow });

    const CommandRegistration wireCommand ({
        "wire", "tesk wire (FILE | --mode SLUG) [--model x|xs]",
        "Print the MIDI messages that would send a map, one per line, without opening a port.",
        "FILE is loaded as the editor's Load File loads it; --mode takes that mode's factory map.\n"
        "--model picks the product: x (KelvoPro X, the default) or xs (KelvoPro XS).\n" + modeHelp,
        runWire });

    const CommandRegistration saveCommand ({
        "save", "tesk save --mode SLUG FILE", "Write a mode's factory map as a .tesk file.",
        "A starting point for hand-made maps. " + modeHelp, runSave });

    const CommandRegistration sendCommand ({
        "send", "tesk send (FILE | --mode SLUG) --port NAME [--model x|xs]",
        "Send a map to the surface on a MIDI output port.",
        "Prints \"Done!\" and exits 0 on success; otherwise prints the failure and exits 1.\n"
        "FILE is loaded as the editor's Load File loads it; --mode takes that mode's factory map.\n"
        "--model picks the product: x (KelvoPro X, the default) or xs (KelvoPro XS).\n" + modeHelp,
        runSend });
}
}
