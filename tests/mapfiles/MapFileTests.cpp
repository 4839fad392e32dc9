// Map files: the written format, round trips through the core, the User Defined table rewrite,
// and files that are not maps (which must never crash or reach outside a table).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Arrays.h"
#include "KelvoProX.h"
#include "Messages.h"
#include "TestFolders.h"

namespace
{
KelvoProX& core() { return *KelvoProX::getInstance(); }

juce::StringArray modeOrder()
{
    juce::StringArray slugs;
    for (const auto& map : core().getModesTree())
        slugs.add (map.getProperty (Tags::mode).toString());
    return slugs;
}

/** Puts the core back to four factory maps with MCP current, whatever a test loaded. */
class MapFiles : public ::testing::Test
{
protected:
    void SetUp() override { restoreFactoryState(); }
    void TearDown() override { restoreFactoryState(); }

    static void restoreFactoryState()
    {
        auto modes = core().getModesTree();
        for (int i = modes.getNumChildren(); --i >= CtMode::numMappedModes;)
            modes.removeChild (i, nullptr);

        for (int mode = CtMode::numMappedModes; --mode >= 0;)
        {
            core().setControlMode (mode);
            if (! core().getCurrentMap().getState().isValid())
                modes.addChild (CtMap (CtMode (mode)).getState(), mode, nullptr);
            core().setControlMode (mode);
            core().getCurrentMap().reset();
        }
    }

    juce::File folder = tesk::test::freshFolder ("mapfiles");
};

TEST_F (MapFiles, WrittenFormat)
{
    core().setControlMode (CtMode::userDefined);
    const auto file = folder.getChildFile ("ud.tesk");
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_TRUE (text.contains ("\r\n<map mode=\"user-defined\" name=\"User Defined (MCP)\">\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <controls>\r\n    <control id=\"1\" kind=\"button\" type=\"note\" chan=\"1\" value=\"0\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("  </controls>\r\n</map>\r\n"));
}

TEST_F (MapFiles, SavingAndLoadingAnotherModeReplacesOnlyThatMap)
{
    core().setControlMode (CtMode::logic);
    core().getCurrentMap().getControlById (7).setProperty (Tags::value, 99, nullptr);
    const auto file = folder.getChildFile ("logic.tesk");
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

    core().getCurrentMap().getControlById (7).setProperty (Tags::value, 6, nullptr);
    core().setControlMode (CtMode::mackie);
    const auto mcpBefore = core().getCurrentMap().getState().createCopy();

    ASSERT_TRUE (core().openFile (file).wasOk());

    EXPECT_EQ ((int) core().getCurrCtMode(), (int) CtMode::logic);
    EXPECT_EQ (core().getModesTree().getProperty ("current").toString(), "logic");
    EXPECT_EQ (modeOrder(), juce::StringArray ({ "mackie", "logic", "pro-tools", "user-defined" }));
    EXPECT_EQ (core().getCurrentMap().getControlById (7).getProperty (Tags::value).toString(), "99");

    core().setControlMode (CtMode::mackie);
    EXPECT_TRUE (core().getCurrentMap().getState().isEquivalentTo (mcpBefore));
}

TEST_F (MapFiles, RoundTripKeepsEveryElementAndAttribute)
{
    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
    {
        core().setControlMode (mode);
        const auto before = core().getCurrentMap().getState().createXml();
        const auto file = folder.getChildFile ("mode" + juce::String (mode) + ".tesk");

        ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());
        ASSERT_TRUE (core().openFile (file).wasOk());

        EXPECT_EQ ((int) core().getCurrCtMode(), mode);
        EXPECT_TRUE (core().getCurrentMap().getState().createXml()->isEquivalentTo (before.get(), false))
            << "mode " << mode;
    }
}

TEST_F (MapFiles, LoadingUserDefinedRewritesItsWorkingTable)
{
    core().setControlMode (CtMode::userDefined);
    auto map = core().getCurrentMap();
    auto control5 = map.getControlById (5);
    control5.setProperty (Tags::type, "cc", nullptr);
    control5.setProperty (Tags::chan, "3", nullptr);
    control5.setProperty (Tags::value, "64", nullptr);
    map.getControlById (104).setProperty (Tags::chan, 16, nullptr);
    map.getControlById (6).setProperty (Tags::type, "", nullptr);      // how program change is stored
    map.getControlById (7).removeProperty (Tags::type, nullptr);
    map.getState().getChildWithName (Tags::controls).removeChild (map.getControlById (20), nullptr);

    const auto file = folder.getChildFile ("ud.tesk");
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

    core().getCurrentMap().reset();  // the table back to factory
    std::array<juce::uint8, 3> logic95, hui1;
    std::copy_n (Defa::lg[94], 3, logic95.begin());
    std::copy_n (Defa::lv[0], 3, hui1.begin());

    ASSERT_TRUE (core().openFile (file).wasOk());

    struct Row { int id, type, status, value; };
    const Row rows[] = {
        { 5, 11, 0xB2, 64 },     // cc on channel 3
        { 20, 9, 0x90, 0 },      // missing from the file
        { 104, 14, 0xEF, 0 },    // pitch on channel 16
        { 6, 12, 0xC0, 5 },      // program change survives the round trip
        { 7, 9, 0x90, 6 },       // no type at all reads as a note
        { 1, 9, 0x90, 0 },       // as saved
        { 95, 11, 0xB0, 16 },
    };

    for (const auto& row : rows)
    {
        const auto* record = Defa::ud[row.id - 1];
        EXPECT_EQ (record[0], row.type) << "control " << row.id;
        EXPECT_EQ (record[1], row.status) << "control " << row.id;
        EXPECT_EQ (record[2], row.value) << "control " << row.id;
    }

    EXPECT_TRUE (std::equal (logic95.begin(), logic95.end(), Defa::lg[94]));
    EXPECT_TRUE (std::equal (hui1.begin(), hui1.end(), Defa::lv[0]));
}

TEST_F (MapFiles, LoadingOtherModesLeavesTheWorkingTablesAlone)
{
    for (const int mode : { (int) CtMode::logic, (int) CtMode::proTools, (int) CtMode::mackie })
    {
        core().setControlMode (mode);
        core().getCurrentMap().getControlById (3).setProperty (Tags::type, "pitch", nullptr);
        const auto file = folder.getChildFile ("m.tesk");
        ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

        std::vector<juce::uint8> tablesBefore;
        for (auto* table : Defa::arrForMoid)
            tablesBefore.insert (tablesBefore.end(), &(*table)[0][0], &(*table)[0][0] + sizeof (Defa::WorkingTable));

        ASSERT_TRUE (core().openFile (file).wasOk());

        std::vector<juce::uint8> tablesAfter;
        for (auto* table : Defa::arrForMoid)
            tablesAfter.insert (tablesAfter.end(), &(*table)[0][0], &(*table)[0][0] + sizeof (Defa::WorkingTable));

        EXPECT_EQ (tablesBefore, tablesAfter) << "mode " << mode;
    }
}

TEST_F (MapFiles, SaveFailuresLeaveEverythingAsItWas)
{
    const auto existing = folder.getChildFile ("keep.tesk");
    ASSERT_TRUE (existing.replaceWithText ("precious"));

    // The target is a folder: nothing may replace it.
    const auto target = folder.getChildFile ("a-folder.tesk");
    ASSERT_TRUE (target.createDirectory());
    EXPECT_EQ (core().saveCurrentMapping (target).getErrorMessage(), "Failed to write mapping file");
    EXPECT_TRUE (target.isDirectory());

    EXPECT_EQ (core().saveCurrentMapping (folder.getChildFile ("missing/sub/x.tesk")).getErrorMessage(),
               "Failed to write mapping file");

    // A folder the user may not write to: the existing file stays whole. Root may write
    // anywhere, so the save runs as an ordinary user in a child process.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    EXPECT_EXIT (
        {
            if (::geteuid() == 0 && (::setgid (65534) != 0 || ::setuid (65534) != 0))
                std::_Exit (3);
            const auto r = core().saveCurrentMapping (existing);
            std::_Exit (r.getErrorMessage() == "Failed to write mapping file" ? 0 : 4);
        },
        ::testing::ExitedWithCode (0), "");
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (existing.loadFileAsString(), "precious");

    // With no current map there is nothing to save.
    core().setControlMode (CtMode::reaper);
    EXPECT_EQ (core().saveCurrentMapping (folder.getChildFile ("none.tesk")).getErrorMessage(),
               "Could not save current mapping to disk");
}

//==============================================================================
juce::String controlsXml (int count, const std::function<int (int)>& idOf)
{
    juce::String xml;
    for (int i = 0; i < count; ++i)
        xml << "<control id=\"" << idOf (i) << "\" kind=\"button\" type=\"cc\" chan=\"2\" value=\"5\"/>";
    return xml;
}

TEST_F (MapFiles, FilesThatAreNotMaps)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> write;
        bool loads;
    };

    const Case cases[] = {
        { "plain text", [] (auto& f) { f.replaceWithText ("this is not a map"); }, false },
        { "empty file", [] (auto& f) { f.create(); }, false },
        { "truncated", [] (auto& f) { f.replaceWithText ("<?xml version=\"1.0\"?><map mode=\"user-defined\"><controls><control id=\"1\""); }, false },
        { "binary", [] (auto& f) { juce::MemoryBlock b (4096); for (size_t i = 0; i < b.getSize(); ++i) b[i] = (char) (i * 37); f.replaceWithData (b.getData(), b.getSize()); }, false },
        { "too large", [] (auto& f) { juce::String s ("<map mode=\"user-defined\">"); s << juce::String::repeatedString ("<!-- padding -->", 300000) << "</map>"; f.replaceWithText (s); }, false },
        { "nested past any map", [] (auto& f) { f.replaceWithText (juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000)); }, false },
        { "wrong root", [] (auto& f) { f.replaceWithText ("<settings><item/></settings>"); }, true },
        { "garbage attributes", [] (auto& f) { f.replaceWithText ("<map mode=\"user-defined\"><controls><control id=\"x\" kind=\"?\" type=\"\xff\" chan=\"-40\" value=\"1e9\"/></controls></map>"); }, true },
        { "ids 0 and 500", [] (auto& f) { f.replaceWithText ("<map mode=\"user-defined\"><controls>" + controlsXml (2, [] (int i) { return i == 0 ? 0 : 500; }) + "</controls></map>"); }, true },
        { "thousands of controls", [] (auto& f) { f.replaceWithText ("<map mode=\"user-defined\"><controls>" + controlsXml (5000, [] (int i) { return i % 300 - 50; }) + "</controls></map>"); }, true },
        { "no mode", [] (auto& f) { f.replaceWithText ("<map><controls>" + controlsXml (3, [] (int i) { return i + 1; }) + "</controls></map>"); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restoreFactoryState();
        const auto file = folder.getChildFile ("bad.tesk");
        file.deleteFile();
        c.write (file);

        const auto modesBefore = core().getModesTree().createCopy();
        const auto result = core().openFile (file);

        if (! c.loads)
        {
            EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
            EXPECT_TRUE (core().getModesTree().isEquivalentTo (modesBefore));
            continue;
        }

        ASSERT_TRUE (result.wasOk());

        // Whatever was loaded can be shown, sent and reset without reaching outside a table.
        const auto map = core().getCurrentMap();
        const auto sequence = Messages::makeTransferSequence (map, 94);
        EXPECT_EQ (sequence.back().message.getRawData()[0], 0x9E);
        EXPECT_LE (sequence.size(), 262u);
        for (int id = -2; id <= 600; id += 7)
            Defa::getMsVal (id);
        map.getState().createCopy();
        CtMap (map.getState().createCopy()).reset();
    }

    EXPECT_EQ (core().openFile (folder.getChildFile ("does-not-exist.tesk")).getErrorMessage(),
               "Could not load mapping data");
}

TEST_F (MapFiles, AFileOfAnUnmappedModeBecomesAnExtraCurrentMap)
{
    const auto file = folder.getChildFile ("reaper.tesk");
    core().setControlMode (CtMode::logic);
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());
    file.replaceWithText (file.loadFileAsString().replace ("mode=\"logic\"", "mode=\"reaper\""));

    ASSERT_TRUE (core().openFile (file).wasOk());
    EXPECT_EQ (modeOrder(), juce::StringArray ({ "mackie", "logic", "pro-tools", "user-defined", "reaper" }));
    EXPECT_EQ ((int) core().getCurrCtMode(), (int) CtMode::reaper);

    // Loaded again, it replaces itself rather than piling up.
    ASSERT_TRUE (core().openFile (file).wasOk());
    EXPECT_EQ (core().getModesTree().getNumChildren(), 5);
}
}
