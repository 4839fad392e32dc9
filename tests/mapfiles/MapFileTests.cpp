// Map files: the written format, round trips through the core, what a loaded map sends, and
// files that are not maps (which must never crash or reach outside the surface's controls).
#include <gtest/gtest.h>

#ifndef _WIN32
 #include <csignal>
 #include <sys/resource.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "tests/support/TestCore.h"
#include "tests/support/TestFolders.h"

namespace
{
using Record = std::array<int, 3>;

// Flattens a record into its type code, status byte and data byte, so a whole expected row
// compares as one array and a mismatch prints all three.
Record bytesOf (const Defa::ControlRecord& record) { return { record.typeCode, record.status, record.data }; }

// Concatenates the raw bytes of every message in the map's transfer sequence, built with the
// argument 94. Comparing two such vectors checks both what would be sent and its order.
std::vector<juce::uint8> wireOf (const CtMap& map)
{
    std::vector<juce::uint8> bytes;
    for (const auto& step : Messages::makeTransferSequence (map, 94))
        bytes.insert (bytes.end(), step.message.getRawData(), step.message.getRawData() + step.message.getRawDataSize());
    return bytes;
}

/** Every test starts with a core of its own: the factory maps, MCP current. */
class MapFiles : public ::testing::Test
{
protected:
    // Goes through testCore on every call, so after startAfresh it returns the new core; a
    // reference kept from before would point into the discarded one.
    KelvoProX& core() { return testCore->core; }

    /** Starts again from the factory maps. */
    void startAfresh() { testCore = std::make_unique<tesk::test::TestCore>(); }

    // Lists the mode slugs of the modes tree's children in tree order. Tests use it to show that a
    // load replaces one map in place rather than appending a map or reordering them.
    juce::StringArray modeOrder()
    {
        juce::StringArray slugs;
        for (const auto& map : core().getModesTree())
            slugs.add (map.getProperty (Tags::mode).toString());
        return slugs;
    }

    // Each fixture instance is built per test, so no test sees another's edits or loads.
    std::unique_ptr<tesk::test::TestCore> testCore = std::make_unique<tesk::test::TestCore>();
    // Every file the tests write lives here; OnlyARegularFileIsReadWithoutWaiting expects this
    // folder's name, mapfiles, in its error message.
    juce::File folder = tesk::test::freshFolder ("mapfiles");
};

// Pins the exact text of a saved map: the XML declaration, CR LF line ends, the map's mode and
// name attributes, two-space indentation and the first control's attributes in order.
TEST_F (MapFiles, WrittenFormat)
{
    core().setControlMode (CtMode::userDefined);
    const auto file = folder.getChildFile ("ud.tesk");
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Once every CR LF is removed, any newline left must have been a bare LF, which the format
    // does not allow.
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

    // Changing the value after the save makes the later check for 99 tell the file's value apart
    // from the one still in memory.
    core().getCurrentMap().getControlById (7).setProperty (Tags::value, 6, nullptr);
    core().setControlMode (CtMode::mackie);
    // The snapshot is taken after switching to mackie, so the comparison at the end catches any
    // change that loading the Logic file makes to another mode's map.
    const auto mcpBefore = core().getCurrentMap().getState().createCopy();

    // Loading switches the current mode to the file's mode even though mackie was current.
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
    // For each mapped mode, a save followed by a load must give XML equivalent to the map before
    // it; the false argument means attribute order counts too.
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

TEST_F (MapFiles, ALoadedUserDefinedMapSendsWhatItsFileSays)
{
    core().setControlMode (CtMode::userDefined);
    auto map = core().getCurrentMap();
    auto control5 = map.getControlById (5);
    control5.setProperty (Tags::type, "cc", nullptr);
    control5.setProperty (Tags::chan, "3", nullptr);
    control5.setProperty (Tags::value, "64", nullptr);
    map.getControlById (104).setProperty (Tags::chan, 16, nullptr);
    // An empty type string is how this map stores program change, so the file must carry it and
    // the load must turn it back into type code 12.
    map.getControlById (6).setProperty (Tags::type, "", nullptr);      // how program change is stored

    const auto file = folder.getChildFile ("ud.tesk");
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

    // Resetting after the save means every edit checked below can only have come back from the
    // file.
    core().getCurrentMap().reset();

    // What the other maps send before the load, to hold against after it.
    std::vector<std::vector<juce::uint8>> othersBefore;
    // Children 0 to 2 are the three maps other than user-defined, in the order modeOrder reports;
    // their wire bytes are held to show the load leaves them alone.
    for (int mode : { 0, 1, 2 })
        othersBefore.push_back (wireOf (CtMap (core().getModesTree().getChild (mode))));

    ASSERT_TRUE (core().openFile (file).wasOk());
    // In the rows below the status byte is the type's high nibble with the channel minus one in
    // the low nibble: cc on channel 3 gives 0xB0 | 2 = 0xB2, pitch on channel 16 gives 0xE0 | 15 =
    // 0xEF.
    const auto loaded = core().getCurrentMap();

    // clang-format off
    const std::pair<int, Record> rows[] {
        { 5,   { 11, 0xB2, 64 } },   // cc on channel 3
        { 104, { 14, 0xEF, 0 } },    // pitch on channel 16
        { 6,   { 12, 0xC0, 5 } },    // program change survives the round trip
        { 1,   { 9, 0x90, 0 } },     // as saved
        { 95,  { 11, 0xB0, 16 } },
    };
    // clang-format on

    for (const auto& [id, record] : rows)
        EXPECT_EQ (bytesOf (Defa::recordOf (loaded, id)), record) << "control " << id;

    for (int mode : { 0, 1, 2 })
        EXPECT_EQ (wireOf (CtMap (core().getModesTree().getChild (mode))), othersBefore[(size_t) mode]) << "mode " << mode;
}

TEST_F (MapFiles, ALoadedMapOfAFixedModeKeepsItsTypesAndTheOtherMapsTheirTransfers)
{
    // A User Defined edit first: no load of another mode may change what it sends.
    core().setControlMode (CtMode::userDefined);
    // An edit to User Defined only; the loop below never touches this map, so its wire must stay
    // as it is now.
    core().getCurrentMap().getControlById (9).setProperty (Tags::type, "cc", nullptr);
    const auto userDefinedWire = wireOf (core().getCurrentMap());

    for (const int mode : { (int) CtMode::logic, (int) CtMode::proTools, (int) CtMode::mackie })
    {
        SCOPED_TRACE ("mode " + juce::String (mode));
        core().setControlMode (mode);
        // Captured before the type and channel edits, so it is what this mode sends with its
        // factory types and channels.
        const auto factoryWire = wireOf (core().getCurrentMap());
        core().getCurrentMap().getControlById (3).setProperty (Tags::type, "pitch", nullptr);
        core().getCurrentMap().getControlById (3).setProperty (Tags::chan, 5, nullptr);
        const auto file = folder.getChildFile ("m.tesk");
        // Every pass saves to the same file name, so each mode's pass reads back only the file it
        // just wrote.
        ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());

        ASSERT_TRUE (core().openFile (file).wasOk());

        // The file's type and channel are in the tree, but this mode's are fixed.
        EXPECT_EQ (core().getCurrentMap().getControlById (3).getProperty (Tags::type).toString(), "pitch");
        // The tree keeps the file's "pitch", but in these modes type and channel are fixed, so the
        // bytes sent match the factory ones.
        EXPECT_EQ (wireOf (core().getCurrentMap()), factoryWire);
        EXPECT_EQ (wireOf (CtMap (core().getModesTree().getChild (CtMode::userDefined))), userDefinedWire);
    }
}

TEST_F (MapFiles, SaveFailuresLeaveEverythingAsItWas)
{
    const auto existing = folder.getChildFile ("keep.tesk");
    ASSERT_TRUE (existing.replaceWithText ("precious"));

    // Nothing but a regular file is ever replaced by one.
    const auto emptyFolder = folder.getChildFile ("a-folder.tesk");
    // A folder whose name ends in .tesk, so only its file type, not its name, can stop the save.
    ASSERT_TRUE (emptyFolder.createDirectory());

   #if JUCE_WINDOWS
    // On Windows, only the folder, a missing parent folder and a read-only file are tried, because
    // the pipe, symlink and permission steps below rely on POSIX calls.
    EXPECT_EQ (core().saveCurrentMapping (emptyFolder).getErrorMessage(), "Failed to write mapping file (it is a folder)");
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_TRUE (core().saveCurrentMapping (folder.getChildFile ("missing/sub/x.tesk")).getErrorMessage()
                     .startsWith ("Failed to write mapping file"));

    // A file marked read-only may not be replaced: it stays whole.
    ASSERT_TRUE (existing.setReadOnly (true));
    EXPECT_EQ (core().saveCurrentMapping (existing).getErrorMessage(), "Failed to write mapping file (the file is read-only)");
    ASSERT_TRUE (existing.setReadOnly (false));
    EXPECT_EQ (existing.loadFileAsString(), "precious");
   #else
    const auto pipe = folder.getChildFile ("pipe.tesk");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = folder.getChildFile ("device.tesk");
    // A symbolic link to a device; the case below expects the link itself to remain a link, so the
    // save must neither follow nor replace it.
    ASSERT_EQ (::symlink ("/dev/null", device.getFullPathName().toRawUTF8()), 0);

    struct Case
    {
        juce::File target;
        juce::String message;
        // The file type that lstat must report for the target after the failed save; 0 means
        // nothing may exist there.
        mode_t typeAfter;
    };

    const Case cases[] {
        { emptyFolder, "Failed to write mapping file (it is a folder)", S_IFDIR },
        { pipe, "Failed to write mapping file (it is a named pipe)", S_IFIFO },
        { device, "Failed to write mapping file (it is a device)", S_IFLNK },
        { folder.getChildFile ("missing/sub/x.tesk"),
          "Failed to write mapping file (the folder " + folder.getChildFile ("missing/sub").getFullPathName() + " does not exist)", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target.getFullPathName());
        EXPECT_EQ (core().saveCurrentMapping (c.target).getErrorMessage(), c.message);

        struct stat info {};
        // lstat, not stat, so the symlink case inspects the link rather than the device it points
        // to; a missing path yields 0, proving no file and no parent folders were created.
        EXPECT_EQ (::lstat (c.target.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & S_IFMT : 0, c.typeAfter);
    }

    // A folder the user may not write to: the existing file stays whole. Root may write
    // anywhere, so the save runs as an ordinary user in a child process.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    // EXPECT_EXIT runs the block in a child process, so dropping to uid and gid 65534 there does
    // not affect the other tests. Exit code 3 means the identity could not be dropped, 4 means the
    // wrong error message came back.
    EXPECT_EXIT (
        {
            if (::geteuid() == 0 && (::setgid (65534) != 0 || ::setuid (65534) != 0))
                std::_Exit (3);
            const auto r = core().saveCurrentMapping (existing);
            std::_Exit (r.getErrorMessage() == "Failed to write mapping file (Permission denied)" ? 0 : 4);
        },
        ::testing::ExitedWithCode (0), "");
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // The folder's write bit is restored before this check so the folder can be written and
    // removed again; the existing file must still hold its old text.
    EXPECT_EQ (existing.loadFileAsString(), "precious");

    // A disk that fills up part-way through the map: the file is left as it was, not cut off.
    EXPECT_EXIT (
        {
            std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit {};
            ::getrlimit (RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit (RLIMIT_FSIZE, &limit);
            const auto r = core().saveCurrentMapping (existing);
            std::_Exit (r.getErrorMessage() == "Failed to write mapping file (File too large)" ? 0 : 4);
        },
        ::testing::ExitedWithCode (0), "");
    // With the file size limit at 4096 bytes and SIGXFSZ ignored, a write past that size fails
    // with an error instead of ending the process, and that error's text is what the save must
    // report. The old contents surviving shows the save does not truncate the target before it has
    // the whole map written.
    EXPECT_EQ (existing.loadFileAsString(), "precious");

   #endif

    // With no current map there is nothing to save.
    core().setControlMode (CtMode::reaper);
    // Reaper has no map of its own (modeOrder never lists it), so saving while it is current fails
    // with this message.
    EXPECT_EQ (core().saveCurrentMapping (folder.getChildFile ("none.tesk")).getErrorMessage(),
               "Could not save current mapping to disk");
}

//==============================================================================
juce::String controlsXml (int count, const std::function<int (int)>& idOf)
{
    // Builds count controls whose ids come from idOf(i), each a cc button on channel 2 with value
    // 5, for cases that only vary ids.
    juce::String xml;
    for (int i = 0; i < count; ++i)
        xml << "<control id=\"" << idOf (i) << "\" kind=\"button\" type=\"cc\" chan=\"2\" value=\"5\"/>";
    return xml;
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // Takes the string's UTF-8 bytes without its terminating zero, so the file holds exactly the
    // text.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::MemoryBlock concatenated (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& part : parts)
        all.append (part.getData(), part.getSize());
    return all;
}

juce::String repeated (const char* text, int times) { return juce::String::repeatedString (text, times); }

/** A whole map as the program writes it, with `extra` put in before its controls. */
juce::String wholeMap (const juce::String& extra = {})
{
    // Starts from the factory User Defined map as XML and puts extra in front of its controls
    // element, giving a whole map with one deliberate addition.
    return CtMap (CtMode (CtMode::userDefined)).getState().createXml()->toString().replace ("<controls>", extra + "<controls>");
}

/** Files written by hand, by other programs, by accident or by an attacker. None may crash,
    hang or grow the program; those that are not whole maps are refused with a reason. */
TEST_F (MapFiles, FilesThatAreNotMaps)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock contents;
        // Only a part of the refusal message; the loop checks it with contains, after the fixed
        // prefix.
        const char* refusedBecause;  // nullptr: loads
    };

    // A 4096-byte block filled from the index alone, so it is the same on every run; the case
    // below expects it to be refused as invalid UTF-8.
    juce::MemoryBlock binary (4096);
    for (size_t i = 0; i < binary.getSize(); ++i)
        binary[i] = (char) (i * 37);

    // Two bytes the "overlong UTF-8" case puts inside an attribute, ahead of 100000 valid
    // characters, and expects to be refused as invalid UTF-8.
    const juce::MemoryBlock overlong ("\xC0\x80", 2);

    // Worked sizes: 300000 copies of a 16-byte comment make 4.8 MB, over the 4 MB limit; 20000
    // controls pass 10000 elements; removing control 114 leaves 113. Where several ids are wrong,
    // the first in the file is the one named: 1073741824 comes first in its list, and i % 300 - 50
    // gives -50 for i = 0.
    const Case cases[] = {
        { "plain text", bytesOf ("this is not a map"), "syntax error" },
        { "empty file", {}, "no element found" },
        { "truncated", bytesOf ("<?xml version=\"1.0\"?><map mode=\"user-defined\"><controls><control id=\"1\""), "unclosed token" },
        { "binary", binary, "not valid UTF-8" },
        { "too large", bytesOf ("<map mode=\"user-defined\">" + repeated ("<!-- padding -->", 300000) + "</map>"), "larger than 4 MB" },
        { "nested past any map", bytesOf (repeated ("<a>", 100000) + repeated ("</a>", 100000)), "nested more than 16 levels" },
        { "nesting hidden behind closing tags in a comment",
          bytesOf ("<!--" + repeated ("</a>", 30000) + "--><map mode=\"mackie\">" + repeated ("<a>", 30000) + repeated ("</a>", 30000) + "</map>"),
          "nested more than 16 levels" },
        { "self-referencing entity", bytesOf ("<!DOCTYPE m [<!ENTITY a \"&xa;\">]><map mode=\"&a;\"/>"), "document type declarations" },
        { "undeclared entity", bytesOf ("<map mode=\"&xa;\"/>"), "undefined entity" },
        { "entity expansion", bytesOf ("<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><map mode=\"&b;\"/>"), "document type declarations" },
        { "repeated attribute", bytesOf ("<map mode=\"user-defined\"><controls><control id=\"1\" value=\"5\" value=\"9\"/></controls></map>"), "duplicate attribute" },
        { "overlong UTF-8", concatenated ({ bytesOf ("<map mode=\"user-defined\" name=\""), overlong, bytesOf (repeated ("A", 100000) + "\"/>") }), "not valid UTF-8" },
        { "too many elements", bytesOf ("<map><controls>" + repeated ("<control/>", 20000) + "</controls></map>"), "more than 10000 elements" },
        { "processing instruction before text", bytesOf ("<a><?x?>1</a>"), "its root element is <a>, not <map>" },
        { "wrong root", bytesOf ("<settings><item/></settings>"), "its root element is <settings>, not <map>" },
        { "garbage attributes", bytesOf (juce::String::fromUTF8 ("<map mode=\"user-defined\"><controls><control id=\"x\" kind=\"?\" type=\"\xc3\xbf\" chan=\"-40\" value=\"1e9\"/></controls></map>")),
          "a control whose id \"x\" is not one of 1 to 114" },
        { "lowest channel number", bytesOf ("<map mode=\"user-defined\"><controls><control id=\"4\" kind=\"button\" type=\"cc\" chan=\"-2147483648\" value=\"2147483647\"/></controls></map>"),
          "control 4 has the channel \"-2147483648\", not one of 1 to 16" },
        { "ids 0 and 500", bytesOf ("<map mode=\"user-defined\"><controls>" + controlsXml (2, [] (int i) { return i == 0 ? 0 : 500; }) + "</controls></map>"),
          "whose id \"0\" is not one of 1 to 114" },
        { "ids at the ends of int, repeated",
          bytesOf ("<map mode=\"user-defined\"><controls>"
                   + controlsXml (60, [] (int i) { const int ids[] { 1073741824, 1500000000, 2147483647, -2147483647 - 1, 7, 113 }; return ids[i % 6]; })
                   + "</controls></map>"),
          "whose id \"1073741824\" is not one of 1 to 114" },
        { "thousands of controls", bytesOf ("<map mode=\"user-defined\"><controls>" + controlsXml (5000, [] (int i) { return i % 300 - 50; }) + "</controls></map>"),
          "whose id \"-50\" is not one of 1 to 114" },
        { "no mode", bytesOf ("<map><controls>" + controlsXml (3, [] (int i) { return i + 1; }) + "</controls></map>"),
          "its mode \"\" is not one of mackie, logic, pro-tools, user-defined" },
        { "fewer than 114 controls", bytesOf (wholeMap().replace ("<control id=\"114\" kind=\"button\" type=\"note\" chan=\"1\" value=\"103\"/>", "")),
          "it has 113 of the 114 controls" },
        { "an extra element", bytesOf (wholeMap ("<extra/>")), "it holds an element <extra> that a map does not have" },
        { "a whole map, with a comment and a processing instruction", bytesOf (wholeMap ("<!-- made by hand --><?x?>")), nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh core per case, so a map loaded by an earlier case cannot change what this one
        // compares against.
        startAfresh();
        const auto file = folder.getChildFile ("bad.tesk");
        file.deleteFile();
        // The empty case makes a zero-length file with create; every other case writes its bytes.
        ASSERT_TRUE (c.contents.isEmpty() ? file.create().wasOk() : file.replaceWithData (c.contents.getData(), c.contents.getSize()));

        const auto modesBefore = core().getModesTree().createCopy();
        const auto result = core().openFile (file);

        if (c.refusedBecause != nullptr)
        {
            EXPECT_TRUE (result.getErrorMessage().startsWith ("Could not load mapping data (")) << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains (c.refusedBecause)) << result.getErrorMessage();
            // A refused file must leave the whole modes tree, current mode included, as it was.
            EXPECT_TRUE (core().getModesTree().isEquivalentTo (modesBefore));
            continue;
        }

        // Only the last case, a whole map with a comment and a processing instruction, reaches
        // this point.
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        // The loaded tree is the current map, in place of its mode's; every other map stays.
        const auto map = core().getCurrentMap();
        const auto modes = core().getModesTree();
        EXPECT_EQ (map.getState().getParent(), modes);
        // Each map of another mode is compared, by its position in the tree, with the same map
        // before the load.
        for (const auto& before : modesBefore)
        {
            if (CtMap (before).getCtMode() != (int) map.getCtMode())
            {
                EXPECT_TRUE (modes.getChild (modesBefore.indexOf (before)).isEquivalentTo (before));
            }
        }

        // It is sent whole-framed, each control the surface has at most once, and nothing
        // outside the surface's controls has a record.
        const auto sequence = Messages::makeTransferSequence (map, 94);
        // The sequence must end in a message whose first byte is 0x9E, have an even number of
        // messages and no more than 262 of them.
        EXPECT_EQ (sequence.back().message.getRawData()[0], 0x9E);
        EXPECT_EQ (sequence.size() % 2, 0u);
        EXPECT_LE (sequence.size(), 262u);
        // Ids 0 and below, or above 114, must have an all-zero record, so nothing outside the
        // surface's controls is ever sent.
        for (const int id : { -2, 0, 115, 600, 2147483647 })
            EXPECT_EQ (bytesOf (Defa::recordOf (map, id)), (Record { 0, 0, 0 })) << "id " << id;

        // A reset (of a copy) puts the factory values on the first 114 children that are controls
        // of the surface, and leaves the others as they were.
        CtMap copy (map.getState().createCopy());
        // The reset works on a copy so the loaded map that the checks above used stays untouched.
        copy.reset();
        const auto resetControls = copy.getState().getChildWithName (Tags::controls);
        const auto loadedControls = map.getState().getChildWithName (Tags::controls);
        for (int i = 0; i < resetControls.getNumChildren(); ++i)
        {
            const auto control = resetControls.getChild (i);
            const int id = control.getProperty (Tags::id);
            // A child is reset only if it is among the first numControls children and mappCid2Ind
            // gives its id an index; any other child must keep the value it was loaded with.
            const bool reset = i < numControls && mappCid2Ind (id) >= 0;
            EXPECT_EQ (control.getProperty (Tags::value).toString(),
                       reset ? juce::String (Defa::factoryValue (copy.getCtMode(), id)) : loadedControls.getChild (i).getProperty (Tags::value).toString())
                << "child " << i;
        }
    }

    // Neither a missing file nor a folder loads, and both fail with the same message prefix as the
    // malformed files.
    EXPECT_TRUE (core().openFile (folder.getChildFile ("does-not-exist.tesk")).getErrorMessage().startsWith ("Could not load mapping data"));
    EXPECT_TRUE (core().openFile (folder).getErrorMessage().startsWith ("Could not load mapping data"));
}

TEST_F (MapFiles, ARepeatedControlIdIsNoMap)
{
    // A whole User Defined map whose control 1 comes again at the end: which of the two would
    // the surface get? Neither: the file is refused, as the settings would refuse it.
    core().setControlMode (CtMode::userDefined);
    const auto file = folder.getChildFile ("repeated.tesk");
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());
    // Adds a second control 1, on channel 9 with value 10, just before the controls element
    // closes, making the saved map otherwise whole.
    file.replaceWithText (file.loadFileAsString().replace ("</controls>", "<control id=\"1\" kind=\"button\" type=\"note\" chan=\"9\" value=\"10\"/></controls>"));

    const auto modesBefore = core().getModesTree().createCopy();
    EXPECT_EQ (core().openFile (file).getErrorMessage(), "Could not load mapping data (not a map file: it has control 1 twice)");
    // The refused file leaves every map, including the current User Defined one, unchanged.
    EXPECT_TRUE (core().getModesTree().isEquivalentTo (modesBefore));
}

TEST_F (MapFiles, AFileOfAModeTheEditorDoesNotOfferIsRefused)
{
    const auto file = folder.getChildFile ("reaper.tesk");
    core().setControlMode (CtMode::logic);
    ASSERT_TRUE (core().saveCurrentMapping (file).wasOk());
    // Only the mode attribute changes, to a mode that exists in the core but has no map the editor
    // offers.
    file.replaceWithText (file.loadFileAsString().replace ("mode=\"logic\"", "mode=\"reaper\""));

    EXPECT_EQ (core().openFile (file).getErrorMessage(),
               "Could not load mapping data (not a map file: its mode \"reaper\" is not one of mackie, logic, pro-tools, user-defined)");
    EXPECT_EQ (modeOrder(), juce::StringArray ({ "mackie", "logic", "pro-tools", "user-defined" }));
    // The current mode stays Logic, the mode in effect before the refused load.
    EXPECT_EQ ((int) core().getCurrCtMode(), (int) CtMode::logic);
}

#if ! JUCE_WINDOWS
TEST_F (MapFiles, OnlyARegularFileIsReadWithoutWaiting)
{
    // Nothing ever writes to this pipe: a reader that opened it would wait for ever.
    const auto pipe = folder.getChildFile ("pipe.tesk");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        juce::File file;
        juce::String message;
    };

    // Each message names the file by its file name only, and the reason comes from its file type,
    // not from any attempt to read it.
    for (const auto& c : { Case { pipe, "Could not load mapping data (pipe.tesk is not a map file: it is a named pipe)" },
                           Case { juce::File ("/dev/zero"), "Could not load mapping data (zero is not a map file: it is a device)" },
                           Case { folder, "Could not load mapping data (mapfiles is not a map file: it is a folder)" } })
    {
        SCOPED_TRACE (c.file.getFullPathName());
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_EQ (core().openFile (c.file).getErrorMessage(), c.message);
        // Under one second shows the file's type is checked before any read; opening the pipe for
        // reading would block, and reading /dev/zero would never reach an end.
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
    }
}
#endif
}
