// Every change to a map, undone and redone: the maps, the working tables and the wire sequence
// each come back exactly as they were before and after.

#include <gtest/gtest.h>

#include "core/KelvoProX.h"
#include "core/MapDocument.h"
#include "core/Messages.h"
#include "model/ControlEdit.h"
#include "tests/support/ProcessStateGuard.h"
#include "tests/support/TestFolders.h"

namespace
{
/** Everything an undo must put back. */
struct Snapshot
{
    juce::String maps;
    ControlEdit::Tables tables;
    std::vector<juce::uint8> wire;
    int mode;

    static Snapshot of (KelvoProX& core)
    {
        Snapshot s { core.getModesTree().toXmlString(), ControlEdit::Tables::current(), {}, (int) core.getCurrCtMode() };

        for (const auto& step : Messages::makeTransferSequence (core.getCurrentMap(), core.getPID()))
            s.wire.insert (s.wire.end(), step.message.getRawData(), step.message.getRawData() + step.message.getRawDataSize());

        return s;
    }

    bool operator== (const Snapshot& other) const
    {
        return maps == other.maps && tables == other.tables && wire == other.wire && mode == other.mode;
    }
};

class EditHistory : public ::testing::Test
{
protected:
    tesk::test::ProcessStateGuard processState;
    KelvoProX& core = *KelvoProX::getInstance();
    MapDocument document { core };
    juce::File folder = tesk::test::freshFolder ("history");

    /** An edit as the editor's widgets make it: one step, on the current map. */
    void edit (int controlId, void (*apply) (int, int, juce::ValueTree, int, juce::UndoManager*), int value)
    {
        auto& history = core.getUndoManager();
        history.beginNewTransaction ("Edit");
        apply (core.getCurrCtMode(), controlId, core.getCurrentMap().getControlById (controlId), value, &history);
    }

    juce::File mapFile (CtMode mode, int controlId, int value)
    {
        const tesk::test::ProcessStateGuard untouched;
        core.setControlMode (mode);
        core.getCurrentMap().getControlById (controlId).setProperty (Tags::value, value, nullptr);
        const auto file = folder.getChildFile (mode.getSlug() + ".tesk");
        EXPECT_TRUE (core.saveCurrentMapping (file).wasOk());
        return file;
    }
};

TEST_F (EditHistory, EachKindOfChangeIsUndoneAndRedoneWhole)
{
    const auto userDefinedFile = mapFile (CtMode::userDefined, 7, 99);
    const auto logicFile = mapFile (CtMode::logic, 50, 3);

    struct Case
    {
        const char* what;
        std::function<void()> prepare, change;
    };

    const Case cases[] {
        { "value", [&] { core.setControlMode (CtMode::userDefined); }, [&] { edit (5, ControlEdit::setValue, 77); } },
        { "message type", [&] { core.setControlMode (CtMode::userDefined); }, [&] { edit (5, ControlEdit::setMessageType, 12); } },
        { "channel", [&] { core.setControlMode (CtMode::userDefined); }, [&] { edit (104, ControlEdit::setChannel, 9); } },
        { "R after edits", [&] { core.setControlMode (CtMode::userDefined); edit (5, ControlEdit::setMessageType, 11); edit (6, ControlEdit::setValue, 1); },
          [&] { document.reset(); } },
        { "R in MCP, which re-seeds every Mackie table",
          [&] { core.setControlMode (CtMode::userDefined); edit (9, ControlEdit::setChannel, 4); core.setControlMode (CtMode::mackie); },
          [&] { document.reset(); } },
        { "Load File", [&] { core.setControlMode (CtMode::mackie); }, [&] { EXPECT_TRUE (document.load (userDefinedFile).wasOk()); } },
        { "Load File of another mode", [&] { core.setControlMode (CtMode::userDefined); edit (3, ControlEdit::setValue, 5); },
          [&] { EXPECT_TRUE (document.load (logicFile).wasOk()); } },
        { "mode switch", [&] { core.setControlMode (CtMode::proTools); }, [&] { document.switchMode (CtMode::logic); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const tesk::test::ProcessStateGuard caseState;
        c.prepare();
        core.getUndoManager().clearUndoHistory();

        const auto before = Snapshot::of (core);
        c.change();
        const auto after = Snapshot::of (core);
        ASSERT_FALSE (after == before) << "the change changed nothing";

        document.undo();
        EXPECT_TRUE (Snapshot::of (core) == before) << document.getStatus();
        EXPECT_TRUE (document.getStatus().startsWith ("Undone: "));

        document.redo();
        EXPECT_TRUE (Snapshot::of (core) == after) << document.getStatus();

        // One step each: a second undo goes back before the change, not half-way into it.
        document.undo();
        EXPECT_TRUE (Snapshot::of (core) == before);
        document.undo();
        EXPECT_EQ (document.getStatus(), "Nothing to undo");
    }
}

TEST_F (EditHistory, TheDocumentSaysWhatHappenedAndWhatDiffers)
{
    const auto file = folder.getChildFile ("studio.tesk");
    core.setControlMode (CtMode::userDefined);
    ASSERT_TRUE (document.save (file).wasOk());

    EXPECT_EQ (document.getStatus(), "Saved studio.tesk");
    EXPECT_TRUE (document.getWindowTitle().endsWith ("studio.tesk"));
    EXPECT_FALSE (document.differsFromFile());

    edit (5, ControlEdit::setValue, 77);
    EXPECT_TRUE (document.differsFromFile());
    EXPECT_TRUE (document.getWindowTitle().endsWith ("studio.tesk (changed)"));

    document.undo();
    EXPECT_FALSE (document.differsFromFile()) << "back as the file has it";

    // Nothing sent yet, and nowhere to send it.
    EXPECT_TRUE (document.isSendDue());
    EXPECT_TRUE (document.getOutputText().startsWith ("No output chosen"));
    EXPECT_TRUE (document.send().failed());
    EXPECT_EQ (document.getStatus(), "Nothing was sent: No device selected");

    EXPECT_TRUE (document.load (folder.getChildFile ("absent.tesk")).failed());
    EXPECT_TRUE (document.getStatus().startsWith ("Could not load absent.tesk: Could not load mapping data"));
    EXPECT_TRUE (document.getWindowTitle().endsWith ("studio.tesk")) << "a failed load keeps the file";
}
}
