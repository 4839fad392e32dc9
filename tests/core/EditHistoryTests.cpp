// Every change to a map, undone and redone: the maps and the wire sequence each come back exactly
// as they were before and after; a change that changes nothing makes no step.

#include <gtest/gtest.h>

#include "core/KelvoProX.h"
#include "core/MapDocument.h"
#include "core/Messages.h"
#include "model/ControlEdit.h"
#include "tests/support/TestCore.h"
#include "tests/support/TestFolders.h"

namespace
{
/** Everything an undo must put back. */
struct Snapshot
{
    // The whole modes tree as XML text, so a change to any of the four maps, or to the "current"
    // property, makes the text differ.
    juce::String maps;
    // The raw bytes of every message in the current map's transfer sequence, joined in sequence
    // order. A change to any byte or to the message order therefore shows here, even when the tree
    // text hides it.
    std::vector<juce::uint8> wire;
    int mode;

    static Snapshot of (KelvoProX& core)
    {
        // The wire starts empty and is filled below. The mode is read back through getCurrCtMode,
        // so a mode without a map would show as 4.
        Snapshot s { core.getModesTree().toXmlString(), {}, (int) core.getCurrCtMode() };

        for (const auto& step : Messages::makeTransferSequence (core.getCurrentMap(), core.getPID()))
            s.wire.insert (s.wire.end(), step.message.getRawData(), step.message.getRawData() + step.message.getRawDataSize());

        return s;
    }

    // Two snapshots are equal only when all three parts match. The tests compare them with
    // EXPECT_TRUE on this operator.
    bool operator== (const Snapshot& other) const
    {
        return maps == other.maps && wire == other.wire && mode == other.mode;
    }
};

class EditHistory : public ::testing::Test
{
protected:
    // Both are held by pointer so that startAfresh can throw away the core with all its history
    // and build another.
    std::unique_ptr<tesk::test::TestCore> testCore;
    std::unique_ptr<MapDocument> mapDocument;

    /** Starts again from a core of the factory maps, with nothing done yet. */
    void startAfresh()
    {
        // The document is built on the core, so the old document goes before the old core is
        // replaced. The new document is then made from the new core.
        mapDocument.reset();
        testCore = std::make_unique<tesk::test::TestCore>();
        mapDocument = std::make_unique<MapDocument> (testCore->core);
    }

    // Each test starts from a fresh core. The case loop below also calls startAfresh once per
    // case.
    void SetUp() override { startAfresh(); }

    KelvoProX& core() { return testCore->core; }
    MapDocument& document() { return *mapDocument; }
    juce::File folder = tesk::test::freshFolder ("history");

    /** An edit as the editor's widgets make it: one step, on the current map. */
    void edit (int controlId, void (*apply) (juce::ValueTree, int, juce::UndoManager*), int value)
    {
        auto& history = core().getUndoManager();
        // The new transaction makes this edit one undo step of its own, apart from any edit before
        // it. Passing the history to apply is what records the change at all.
        history.beginNewTransaction ("Edit");
        apply (core().getCurrentMap().getControlById (controlId), value, &history);
    }

    /** A file of a mode's map with one value changed, written by a core of its own. */
    juce::File mapFile (CtMode mode, int controlId, int value)
    {
        // A separate core writes the file, so the fixture's core and its undo history stay as they
        // were.
        tesk::test::TestCore writer;
        writer.core.setControlMode (mode);
        // No undo manager is passed, so the change made here for the file leaves no step behind.
        writer.core.getCurrentMap().getControlById (controlId).setProperty (Tags::value, value, nullptr);
        // The file is named after the mode's slug, for example "logic.tesk" for the Logic map.
        // Each mode therefore gets its own file in the folder.
        const auto file = folder.getChildFile (mode.getSlug() + ".tesk");
        EXPECT_TRUE (writer.core.saveCurrentMapping (file).wasOk());
        return file;
    }
};

TEST_F (EditHistory, EachKindOfChangeIsUndoneAndRedoneWhole)
{
    // The files are written once before the loop. They outlive the cores that startAfresh replaces
    // in each case.
    const auto userDefinedFile = mapFile (CtMode::userDefined, 7, 99);
    const auto logicFile = mapFile (CtMode::logic, 50, 3);
    const auto mcpFile = mapFile (CtMode::mackie, 88, 1);

    struct Case
    {
        const char* what;
        std::function<void()> prepare, change;
    };

    // Each case is a preparation that sets up a state, then one user action that is checked as a
    // single undoable step.
    const Case cases[] {
        { "value", [&] { core().setControlMode (CtMode::userDefined); }, [&] { edit (5, ControlEdit::setValue, 77); } },
        { "message type", [&] { core().setControlMode (CtMode::userDefined); }, [&] { edit (5, ControlEdit::setMessageType, 12); } },
        { "channel", [&] { core().setControlMode (CtMode::userDefined); }, [&] { edit (104, ControlEdit::setChannel, 9); } },
        { "R after edits", [&] { core().setControlMode (CtMode::userDefined); edit (5, ControlEdit::setMessageType, 11); edit (6, ControlEdit::setValue, 1); },
          [&] { document().reset(); } },
        { "R in MCP after a file changed its map",
          [&] { core().setControlMode (CtMode::userDefined); edit (9, ControlEdit::setChannel, 4); EXPECT_TRUE (document().load (mcpFile).wasOk()); },
          [&] { document().reset(); } },
        { "Load File", [&] { core().setControlMode (CtMode::mackie); }, [&] { EXPECT_TRUE (document().load (userDefinedFile).wasOk()); } },
        { "Load File of another mode", [&] { core().setControlMode (CtMode::userDefined); edit (3, ControlEdit::setValue, 5); },
          [&] { EXPECT_TRUE (document().load (logicFile).wasOk()); } },
        { "mode switch", [&] { core().setControlMode (CtMode::proTools); }, [&] { document().switchMode (CtMode::logic); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startAfresh();
        c.prepare();
        // Clearing the history here keeps the preparation's own steps out of reach. So the final
        // undo of each case must report that there is nothing left to undo.
        core().getUndoManager().clearUndoHistory();

        const auto before = Snapshot::of (core());
        c.change();
        const auto after = Snapshot::of (core());
        // A change that leaves the snapshot the same would prove nothing about undo, so the whole
        // test stops at this point.
        ASSERT_FALSE (after == before) << "the change changed nothing";

        document().undo();
        EXPECT_TRUE (Snapshot::of (core()) == before) << document().getStatus();
        EXPECT_TRUE (document().getStatus().startsWith ("Undone: "));

        document().redo();
        EXPECT_TRUE (Snapshot::of (core()) == after) << document().getStatus();

        // One step each: a second undo goes back before the change, not half-way into it.
        document().undo();
        EXPECT_TRUE (Snapshot::of (core()) == before);
        document().undo();
        EXPECT_EQ (document().getStatus(), "Nothing to undo");
    }
}

TEST_F (EditHistory, TheDocumentSaysWhatHappenedAndWhatDiffers)
{
    const auto file = folder.getChildFile ("studio.tesk");
    core().setControlMode (CtMode::userDefined);
    // Saving to the file sets the file that differsFromFile and the window title refer to.
    ASSERT_TRUE (document().save (file).wasOk());

    EXPECT_EQ (document().getStatus(), "Saved studio.tesk");
    EXPECT_TRUE (document().getWindowTitle().endsWith ("studio.tesk"));
    EXPECT_FALSE (document().differsFromFile());

    edit (5, ControlEdit::setValue, 77);
    EXPECT_TRUE (document().differsFromFile());
    EXPECT_TRUE (document().getWindowTitle().endsWith ("studio.tesk (changed)"));

    // The undo puts the value back as the file has it, so the document no longer differs from the
    // file. The tree content decides this, not the number of edits made.
    document().undo();
    EXPECT_FALSE (document().differsFromFile()) << "back as the file has it";

    // Nothing sent yet, and nowhere to send it.
    EXPECT_TRUE (document().isSendDue());
    EXPECT_TRUE (document().getOutputText().startsWith ("No output chosen"));
    EXPECT_TRUE (document().send().failed());
    EXPECT_EQ (document().getStatus(), "Nothing was sent: No device selected");

    // The load fails because the file was never written. The status names that file, but the
    // document keeps studio.tesk.
    EXPECT_TRUE (document().load (folder.getChildFile ("absent.tesk")).failed());
    EXPECT_TRUE (document().getStatus().startsWith ("Could not load absent.tesk: Could not load mapping data"));
    EXPECT_TRUE (document().getWindowTitle().endsWith ("studio.tesk")) << "a failed load keeps the file";
}

TEST_F (EditHistory, AResetThatChangesNothingMakesNoStep)
{
    // Two real steps are made: a switch to User Defined, then a switch to MCP.
    document().switchMode (CtMode::userDefined);
    document().switchMode (CtMode::mackie);
    const auto before = Snapshot::of (core());

    // The MCP map is still the factory map, so the reset has nothing to restore. It changes
    // nothing and must add no step.
    document().reset();
    EXPECT_EQ (document().getStatus(), "The 'MCP' map is already the factory map: nothing to restore");
    EXPECT_TRUE (Snapshot::of (core()) == before);

    // The next undo goes back over the last real change: the switch to MCP.
    document().undo();
    EXPECT_EQ ((int) core().getCurrCtMode(), (int) CtMode::userDefined);
    EXPECT_TRUE (document().getStatus().startsWith ("Undone: "));
}
}
