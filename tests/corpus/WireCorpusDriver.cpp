// Drives the core the way the editor does (edits through the one edit path, mode switches, R,
// undo, redo, Load File, Save File, the model switch, a restart) and prints the wire bytes of
// every transfer asked for, so that a recording of them can be held against any later build.
//
//   wire_corpus_driver --settings DIR --files DIR OP...
//
// OP is one of: mode M | pid P | type ID CODE | chan ID CH | value ID V | reset | undo | redo |
// save NAME | load NAME (a file of --files) | send. A "restart" is the caller's: it runs the
// driver again on the same settings folder. Each send prints one line: the bytes of all
// messages in wire order, as upper-case hex pairs without separators.
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "model/ControlEdit.h"
#include "tests/support/NoMidiPorts.h"

#include <iostream>

namespace
{
    int fail (const juce::String& why)
    {
        std::cerr << "wire_corpus_driver: " << why << std::endl;
        return 2;
    }

    juce::String wireOf (KelvoProX& core)
    {
        juce::String line;
        for (const auto& step : Messages::makeTransferSequence (core.getCurrentMap(), core.getPID()))
            line << juce::String::toHexString (step.message.getRawData(), step.message.getRawDataSize(), 0).toUpperCase();
        return line;
    }

    /** One edit as the editor's widgets make it: its own step in the undo history. */
    void edit (KelvoProX& core, const juce::String& what, int id, int number)
    {
        auto& undo = core.getUndoManager();
        undo.beginNewTransaction (what);

        const auto node = core.getCurrentMap().getControlById (id);

        if (what == "type")       ControlEdit::setMessageType (node, number, &undo);
        else if (what == "chan")  ControlEdit::setChannel (node, number, &undo);
        else                      ControlEdit::setValue (node, number, &undo);
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() < 4 || args[0] != "--settings" || args[2] != "--files")
        return fail ("usage: --settings DIR --files DIR OP...");

    const juce::File files (args[3]);
    juce::Logger::setCurrentLogger (nullptr);

    int status = 0;
    {
        tesk::test::NoMidiPorts ports;  // nothing is sent: the wire is read from the transfer's builder
        KelvoProX core (ports);
        core.restoreSettings();

        for (int i = 4; i < args.size() && status == 0; ++i)
        {
            const auto& op = args[i];
            const auto number = [&] (int offset) { return args[i + offset].getIntValue(); };

            if (op == "mode")        { core.setControlMode (CtMode (number (1))); i += 1; }
            else if (op == "pid")    { core.setPID (number (1)); i += 1; }
            else if (op == "type" || op == "chan" || op == "value") { edit (core, op, number (1), number (2)); i += 2; }
            else if (op == "reset")  core.resetCurrentMap();
            else if (op == "undo")   core.getUndoManager().undo();
            else if (op == "redo")   core.getUndoManager().redo();
            else if (op == "send")   std::cout << wireOf (core) << std::endl;
            else if (op == "save" || op == "load")
            {
                const auto file = files.getChildFile (args[i + 1]);
                const auto result = op == "save" ? core.saveCurrentMapping (file) : core.openFile (file);
                // Only that it failed: the wording is not the wire's business.
                if (result.failed())
                    std::cout << op << " failed" << std::endl;
                i += 1;
            }
            else
                status = fail ("unknown op " + op);
        }
        // Going, the core writes the settings, as quitting the editor does.
    }

    return status;
}
