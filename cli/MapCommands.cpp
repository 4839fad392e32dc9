// Map commands of the tesk tool: list ports, show a map file or compare two maps, print or send
// the wire sequence, and write a factory map as a file. They work through the same core as the editor.
#include <iostream>

#include "model/Arrays.h"
#include "cli/Commands.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "core/SurfaceMessages.h"
#include "platform/MidiPorts.h"
#include "cli/MapReport.h"
#include "model/Names.h"
#include "norvik_core/Product.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"
#include "platform/WholeFile.h"

namespace tesk::cli
{
namespace
{
    /** Makes a map file's map current, loaded as the editor's Load File loads it. Returns an
        empty string or the problem. */
    juce::String loadMapFile (KelvoProX& core, const juce::String& fileArgument)
    {
        // A relative argument is resolved against the working directory; an absolute path is taken
        // as it is.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (fileArgument);
        // Only a missing file is reported here; every other problem with the file is left to
        // openFile to report.
        if (tesk::WholeFile::kindOf (file) == tesk::WholeFile::Kind::missing)
            return "no such file: " + file.getFullPathName();

        // The core's error is prefixed with the full path, so the message says which file failed.
        if (const auto result = core.openFile (file); result.failed())
            return file.getFullPathName() + ": " + result.getErrorMessage();

        return {};
    }

    /** Makes a mode's map current. Returns an empty string or the problem. */
    juce::String loadModeMap (KelvoProX& core, const juce::String& slug)
    {
        // A negative mode means the slug is not a known one.
        const int mode = mappedModeForSlug (slug);
        if (mode < 0)
            return unknownMode (slug);

        core.setControlMode (mode);
        return {};
    }

    /** What is wrong with how a command names its map (one FILE or --mode with a known SLUG),
        told before anything is loaded; an empty string when nothing is. */
    juce::String mapArgumentsProblem (const Arguments& arguments)
    {
        const bool hasMode = arguments.has ("--mode");
        const auto& files = arguments.positionals();

        // This accepts exactly two cases: --mode with no file, or one file without --mode. For
        // example, --mode together with a file, no file and no --mode, or two files all give this
        // message.
        if (hasMode == (files.size() == 1) || files.size() > 1)
            return "give either one map FILE or --mode SLUG";

        // The slug is checked here, before any core exists, so that render can report a bad slug
        // as a usage error.
        if (hasMode && mappedModeForSlug (arguments.get ("--mode")) < 0)
            return unknownMode (arguments.get ("--mode"));

        return {};
    }

    /** Makes the map a command works on current: a file's map or a mode's factory map. Returns an
        empty string or an error message. */
    juce::String chooseMap (KelvoProX& core, const Arguments& arguments)
    {
        if (const auto problem = mapArgumentsProblem (arguments); problem.isNotEmpty())
            return problem;

        // The mode path reads the slug again; mapArgumentsProblem has already checked that it is
        // known.
        return arguments.has ("--mode") ? loadModeMap (core, arguments.get ("--mode"))
                                        : loadMapFile (core, arguments.positionals()[0]);
    }

    /** --model x|xs: the KelvoPro X's or the XS's product id; 0 when the text is neither. */
    int productIdForModel (const Arguments& arguments)
    {
        // Without --model the text defaults to "x". The comparison is case-sensitive, so "X" gives
        // 0.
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

        // The product id is set before the map is chosen, and it stays set even when choosing the
        // map fails.
        core.setPID (productId);
        return chooseMap (core, arguments);
    }

    //==============================================================================
    int runPorts (const juce::StringArray& args, Tool& tool)
    {
        // Any positional argument is refused.
        const Arguments arguments (args, {});
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.positionals().isEmpty())
            return usageError ("ports takes no arguments");

        // Every port name is passed through terminalText before it is printed.
        auto& ports = tool.ports();
        printLine ("Inputs:");
        for (const auto& name : ports.getInputNames())
            printLine ("  " + terminalText (name));
        printLine ("Outputs:");
        for (const auto& name : ports.getOutputNames())
            printLine ("  " + terminalText (name));
        return exitOk;
    }

    int runShow (const juce::StringArray& args, Tool& tool)
    {
        // --json is accepted as a flag that takes no value.
        const Arguments arguments (args, {}, { "--json" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (arguments.positionals().size() != 1)
            return usageError ("show needs exactly one map FILE");

        // The session provides the core that the map is loaded into, reached through session.core.
        CoreSession session (tool);
        if (const auto problem = chooseMap (*session.core, arguments); problem.isNotEmpty())
            return failure (problem);

        // The rows are read once and feed either the JSON or the table output.
        const auto rows = MapReport::read (session.core->getCurrentMap());

        if (arguments.has ("--json"))
            printLine (MapReport::json (rows));
        else
            for (const auto& line : MapReport::table (rows))
                printLine (line);

        return exitOk;
    }

    //==============================================================================
    /** One side of a diff: a map file, or a mode's factory map. */
    struct MapSource
    {
        // One source is filled per side: file for a plain argument, modeSlug for --mode;
        // loadDiffSource decides by whether file is empty.
        juce::String file, modeSlug;
    };

    /** Reads diff's two sides in the order given; the shared option reader keeps one value per
        option, and diff takes --mode twice. Returns an empty string or the problem. */
    juce::String parseDiffSources (const juce::StringArray& args, std::vector<MapSource>& sources)
    {
        // Once "--" is seen, every later argument is taken as a file, even one that starts with
        // "-".
        bool optionsEnded = false;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (! optionsEnded && arg == "--")
            {
                optionsEnded = true;
                continue;
            }

            if (! optionsEnded && (arg == "--mode" || arg.startsWith ("--mode=")))
            {
                // A bare --mode as the last argument has no value to take.
                if (arg == "--mode" && i + 1 >= args.size())
                    return "--mode needs a value";

                // "--mode logic" takes the next argument and skips over it with ++i;
                // "--mode=logic" takes the text after the first "=". The slug is not checked here;
                // loading reports an unknown one.
                sources.push_back ({ {}, arg == "--mode" ? args[++i] : arg.fromFirstOccurrenceOf ("=", false, false) });
            }
            else if (! optionsEnded && arg.startsWith ("-") && arg != "-")
            {
                // A lone "-" falls through to the file branch. Only the part before "=" is quoted,
                // so "--x=1" is reported as "--x".
                return "unknown option " + arg.upToFirstOccurrenceOf ("=", false, false).quoted();
            }
            else
            {
                sources.push_back ({ arg, {} });
            }
        }

        // The count is checked only after all arguments are read, so one source or three give the
        // same message.
        return sources.size() == 2 ? juce::String() : juce::String ("diff needs two maps, each a FILE or --mode SLUG");
    }

    /** Makes a diff side current in its own core and reads it; an empty string or the problem. */
    juce::String loadDiffSource (KelvoProX& core, const MapSource& source, MapReport::MapRows& rows)
    {
        const bool fromFile = source.file.isNotEmpty();

        if (const auto problem = fromFile ? loadMapFile (core, source.file) : loadModeMap (core, source.modeSlug);
            problem.isNotEmpty())
            return problem;

        // The rows are written only after the load succeeds; on failure, rows is left as it was.
        rows = MapReport::read (core.getCurrentMap());
        return {};
    }

    int runDiff (const juce::StringArray& args, Tool& tool)
    {
        std::vector<MapSource> sources;
        if (const auto problem = parseDiffSources (args, sources); problem.isNotEmpty())
            return usageError (problem);

        // A core for each side: each holds its own map, and neither's loading touches the other's.
        CoreSession sessions[] { CoreSession (tool), CoreSession (tool) };
        // The sides are indexed like sessions and sources: 0 is the first map given, 1 is the
        // second.
        MapReport::MapRows sides[2];

        for (int i = 0; i < 2; ++i)
        {
            // The run stops at the first side that fails, so a bad first side means the second
            // side is never loaded.
            if (const auto problem = loadDiffSource (*sessions[i].core, sources[(size_t) i], sides[i]); problem.isNotEmpty())
            {
                // Not 1: that status says the maps differ.
                std::cerr << "tesk: " << terminalText (problem) << std::endl;
                return exitUsage;
            }
        }

        const auto lines = MapReport::diff (sides[0], sides[1]);
        for (const auto& line : lines)
            printLine (line);

        // Exits with success only when diff returns no lines; any line at all gives the failure
        // status, which means the maps differ.
        return lines.isEmpty() ? exitOk : exitFailure;
    }

    int runWire (const juce::StringArray& args, Tool& tool)
    {
        // --mode and --model are named as options here; the positional FILE is checked later by
        // prepareTransfer through chooseMap.
        const Arguments arguments (args, { "--mode", "--model" });
        if (! arguments.ok())
            return usageError (arguments.getError());

        CoreSession session (tool);
        // Both a badly named map and a file that fails to load come back through usageError here.
        if (const auto problem = prepareTransfer (*session.core, arguments); problem.isNotEmpty())
            return usageError (problem);

        // One line is printed per step, holding that step's raw message bytes in hex; the sequence
        // is built for the product id that prepareTransfer set on the core.
        for (const auto& step : Messages::makeTransferSequence (session.core->getCurrentMap(), session.core->getPID()))
            printLine (SurfaceMessages::hexBytes (step.message.getRawData(), step.message.getRawDataSize()));
        return exitOk;
    }

    int runSave (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, { "--mode" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        // Both --mode and exactly one FILE are required; a factory map is the only source save
        // writes.
        if (! arguments.has ("--mode") || arguments.positionals().size() != 1)
            return usageError ("save needs --mode SLUG and one FILE");

        // The slug is checked before any core is made.
        const int mode = mappedModeForSlug (arguments.get ("--mode"));
        if (mode < 0)
            return usageError (unknownMode (arguments.get ("--mode")));

        CoreSession session (tool);
        session.core->setControlMode (mode);
        // As with map files, the target is resolved against the working directory.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positionals()[0]);
        const auto result = session.core->saveCurrentMapping (file);

        if (result.failed())
            return failure (file.getFullPathName() + ": " + result.getErrorMessage());

        printLine ("Wrote " + terminalText (file.getFullPathName()));
        return exitOk;
    }

    int runSend (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, { "--mode", "--model", "--port" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.has ("--port"))
            return usageError ("send needs --port NAME (see tesk ports)");

        CoreSession session (tool);
        if (const auto problem = prepareTransfer (*session.core, arguments); problem.isNotEmpty())
            return usageError (problem);

        // The port name is passed on as given; whether such a port exists is left to
        // sendCurrentMapping to report.
        session.core->setCurrentOutputDevice (arguments.get ("--port"));
        const auto result = session.core->sendCurrentMapping();

        if (result.failed())
        {
            // The failure message goes to standard output, not to standard error, and the run
            // exits with status 1.
            std::cout << result.getErrorMessage() << std::endl;
            return exitFailure;
        }

        printLine ("Done!");
        return exitOk;
    }

    /** --scale N: a whole number of pixels per point, 1 to the picture's largest scale. */
    int scaleOf (const Arguments& arguments)
    {
        if (! arguments.has ("--scale"))
            return Picture::defaultScale;

        // Text that is not a whole number, or is out of range, becomes 0, which runRender takes as
        // an error; for example, "0" or maxScale + 1 both give 0.
        return wholeNumber (arguments.get ("--scale"), 1, Picture::maxScale).value_or (0);
    }

    int runRender (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, { "--mode", "--model", "--out", "--scale" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.has ("--out"))
            return usageError ("render needs --out FILE.png or --out FILE.svg");

        // The output name is checked before any map is loaded, so a wrong extension costs no work.
        const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--out"));
        if (! Picture::isPictureFile (out))
            return usageError ("--out must name a .png or .svg file");

        // The checks run in a fixed order: --out, then --model, then --scale, then how the map is
        // named. The first one that fails is the one reported.
        const int productId = productIdForModel (arguments);
        if (productId == 0)
            return usageError ("--model takes x or xs");

        const int scale = scaleOf (arguments);
        if (scale == 0)
            return usageError ("--scale takes a whole number from 1 to " + juce::String (Picture::maxScale));

        // How the map is named is a usage error; a map that cannot be read is a failure.
        if (const auto problem = mapArgumentsProblem (arguments); problem.isNotEmpty())
            return usageError (problem);

        CoreSession session (tool);
        // The map's naming was already checked, so any problem left is a map that cannot be read,
        // reported as a failure.
        if (const auto problem = chooseMap (*session.core, arguments); problem.isNotEmpty())
            return failure (problem);

        const auto map = session.core->getCurrentMap();
        // This is the picture's title: the mode's name plus " factory map", or the file's name
        // without its extension, so "maps/live.tesk" gives "live".
        const auto name = arguments.has ("--mode")
                              ? CtMode::nameForType (map.getCtMode()) + " factory map"
                              : juce::File::getCurrentWorkingDirectory().getChildFile (arguments.positionals()[0]).getFileNameWithoutExtension();

        // The picture is described for the XS only when the product id is the XS's, then laid out,
        // then written at the chosen scale.
        const auto picture = MapPicture::layOut (MapPicture::describe (map, productId == norvik::Product::KelvoProXS, name));
        if (const auto result = Picture::writeFile (picture, out, scale); result.failed())
            return failure (result.getErrorMessage());

        printLine ("Wrote " + terminalText (out.getFullPathName()));
        return exitOk;
    }

    // This text is appended to the help of diff, wire, save, send and render.
    const juce::String modeHelp = "SLUG is one of: mackie (MCP), logic (Logic), pro-tools (HUI), "
                                  "user-defined (User Defined (MCP)).";

    // The fields are given in the order name, usage, summary, help, run. ports has empty help, so
    // its help shows only the usage and the summary.
    const CommandRegistration portsCommand ({
        "ports", "tesk ports", "List the MIDI input and output ports.", {}, runPorts });

    // The JSON field list here documents the output of MapReport::json, which runShow prints for
    // --json.
    const CommandRegistration showCommand ({
        "show", "tesk show FILE [--json]", "Show the map in a .tesk file as a table.",
        "Columns: control id, kind, message type, MIDI channel, value, and the name of the value in the map's mode.\n"
        "Only a whole map is shown: one of the four modes, with each control 1 to 114 once.\n\n"
        "--json prints the map as one JSON object instead:\n"
        "  format     1; it changes only when the fields below change meaning\n"
        "  mode       {\"slug\": the mode's SLUG, \"name\": its name}\n"
        "  controls   an array of the 114 controls in ascending id, of objects with\n"
        "    id         the control id, 1 to 114\n"
        "    kind       as the table prints it: button, knob, jog-wheel, fader, master-fader\n"
        "    type       the message type as the file stores it: note, cc (control change), pitch (pitch bend),\n"
        "               or \"\" (program change)\n"
        "    channel    the MIDI channel, 1 to 16\n"
        "    value      the value as the file stores it (the table's value column), 0 to 255\n"
        "    name       the name of the value in the map's mode, as the table prints it",
        runShow });

    // The exit statuses described here match runDiff: 0 when diff returns no lines, 1 when it
    // returns any, 2 for bad arguments or a side that cannot be loaded.
    const CommandRegistration diffCommand ({
        "diff", "tesk diff (FILE | --mode SLUG) (FILE | --mode SLUG)",
        "Show the controls in which two maps differ.",
        "Each map is a .tesk FILE or, with --mode, a mode's factory map; --mode may be given for both.\n"
        "Prints the table header of tesk show, then for each differing control, in ascending id,\n"
        "its row in the first map marked \"-\" and its row in the second marked \"+\". Kind, type,\n"
        "channel and value are compared. Maps of different modes are compared too, under a first\n"
        "line \"modes differ: ...\".\n"
        "Exits 0 when the maps are equal, 1 when they differ (in any control or in mode), and 2 for\n"
        "a usage error or a map that cannot be read.\n" + modeHelp,
        runDiff });

    // wire builds the same sequence that send would transmit, from the same core, but opens no
    // port.
    const CommandRegistration wireCommand ({
        "wire", "tesk wire (FILE | --mode SLUG) [--model x|xs]",
        "Print the MIDI messages that would send a map, one per line, without opening a port.",
        "FILE is loaded as the editor's Load File loads it; --mode takes that mode's factory map.\n"
        "--model picks the product: x (KelvoPro X, the default) or xs (KelvoPro XS).\n" + modeHelp,
        runWire });

    // runSave accepts only --mode, so a file map cannot be saved again through this command.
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

    // The scale range and the default in this help come from the Picture constants, so the help
    // follows any change to them.
    const CommandRegistration renderCommand ({
        "render", "tesk render (FILE | --mode SLUG) [--model x|xs] --out FILE.png|FILE.svg [--scale N]",
        "Draw a map's picture for printing: every control's assignment on the surface.",
        "The picture shows the surface of the model (x, the default, or xs: the channel strips only)\n"
        "with what every control sends, and above it the map's name (its file's name, or the mode's\n"
        "factory map), its mode and the model; an amber dot marks a control that differs from the\n"
        "mode's factory map. The format follows --out: a PNG, or an SVG with real text.\n"
        "--scale N: pixels per point, 1 to " + juce::String (Picture::maxScale) + " (default "
            + juce::String (Picture::defaultScale) + ", for print); the SVG is sized at the same scale.\n"
        "Needs no display. Exits 0 when the file is written, 1 when the map or the file cannot be\n"
        "read or written, 2 for a usage error.\n" + modeHelp,
        runRender });
}
}
