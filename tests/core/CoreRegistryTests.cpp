// The core: one map per offered mode, the current mode, and the settings file written at shutdown.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "model/Arrays.h"
#include "core/KelvoProX.h"
#include "core/Settings.h"

#include "tests/support/ProcessStateGuard.h"

namespace
{
const char* const mappedSlugs[] { "mackie", "logic", "pro-tools", "user-defined" };

class CoreTest : public ::testing::Test
{
protected:
    tesk::test::ProcessStateGuard processState;
    KelvoProX& core = *KelvoProX::getInstance();

    juce::ValueTree modes() const { return core.getModesTree(); }
};

TEST_F (CoreTest, StartsWithTheFactoryMapOfEveryOfferedModeAndMcpCurrent)
{
    ASSERT_EQ (modes().getType().toString(), "modes");
    ASSERT_EQ (modes().getNumChildren(), 4);
    EXPECT_EQ (modes().getNumProperties(), 1);
    EXPECT_EQ (modes()["current"].toString(), "mackie");

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (mappedSlugs[i]);
        const auto map = modes().getChild (i);
        EXPECT_EQ (map.getType().toString(), "map");
        EXPECT_EQ (map["mode"].toString(), mappedSlugs[i]);
        EXPECT_EQ (map["name"].toString(), CtMode (i).getName());
        EXPECT_TRUE (map.isEquivalentTo (CtMap (CtMode (i)).getState()));
    }

    EXPECT_EQ (int (core.getCurrCtMode()), 0);
    EXPECT_EQ (core.getCurrentMap().getState(), modes().getChild (0));
    EXPECT_EQ (core.getPID(), 94);
    EXPECT_TRUE (core.getCurrentOutputDevice().isEmpty());

    // After the four maps are built, every Mackie working table holds the factory table.
    for (auto* table : { &Defa::cb, &Defa::lg, &Defa::ud })
        EXPECT_EQ (std::memcmp (*table, Defa::cubaseButtons0, sizeof (Defa::cubaseButtons0)), 0);
}

TEST_F (CoreTest, SetControlModeMakesThatModesMapCurrent)
{
    // clang-format off
    struct Case { int mode; int child; const char* current; int modeRead; };
    const Case cases[] {
        { 3,  3, "user-defined", 3 },
        { 1,  1, "logic",        1 },
        { 2,  2, "pro-tools",    2 },
        { 0,  0, "mackie",       0 },
        { 7, -1, "reaper",       4 },   // no map: an empty current map, read as mode 4
        { 4, -1, "nuendo",       4 },
        { 3,  3, "user-defined", 3 },   // and back to a mapped mode
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode));
        core.setControlMode (CtMode (c.mode));

        EXPECT_EQ (modes()["current"].toString(), c.current);
        EXPECT_EQ (int (core.getCurrCtMode()), c.modeRead);

        const auto current = core.getCurrentMap();
        if (c.child >= 0)
        {
            EXPECT_EQ (current.getState(), modes().getChild (c.child));
        }
        else
        {
            EXPECT_FALSE (current.getState().isValid());
            EXPECT_FALSE (current.getControlById (1).isValid());
        }

        EXPECT_EQ (modes().getNumChildren(), 4);
    }
}

TEST_F (CoreTest, EditsThroughTheCurrentMapAreEditsOfTheCoresMap)
{
    core.setControlMode (CtMode (CtMode::userDefined));
    core.getCurrentMap().getControlById (5).setProperty ("value", 64, nullptr);
    core.getCurrentMap().getControlById (5).setProperty ("type", "cc", nullptr);

    EXPECT_EQ (int (core.getCurrentMap().getControlById (5)["value"]), 64);
    EXPECT_EQ (int (CtMap (modes().getChild (3)).getControlById (5)["value"]), 64);

    // And the other way round: a change in the modes tree shows through the current map.
    CtMap (modes().getChild (3)).getControlById (6).setProperty ("chan", 12, nullptr);
    EXPECT_EQ (int (core.getCurrentMap().getControlById (6)["chan"]), 12);

    core.setControlMode (CtMode (CtMode::logic));
    EXPECT_EQ (int (core.getCurrentMap().getControlById (5)["value"]), 4);
    EXPECT_EQ (core.getCurrentMap().getControlById (5)["type"].toString(), "note");

    core.setControlMode (CtMode (CtMode::userDefined));
    EXPECT_EQ (int (core.getCurrentMap().getControlById (5)["value"]), 64);
    EXPECT_EQ (core.getCurrentMap().getControlById (5)["type"].toString(), "cc");
    EXPECT_EQ (int (core.getCurrentMap().getControlById (6)["chan"]), 12);

    // The edits stay in the tree that the settings file is made from.
    EXPECT_EQ (int (modes().getChild (3).getChildWithName ("controls").getChild (4)["value"]), 64);
}

TEST_F (CoreTest, ProductIdAndOutputPortAreKept)
{
    core.setPID (130);
    core.setCurrentOutputDevice ("Kelvo Pro X");
    EXPECT_EQ (core.getPID(), 130);
    EXPECT_EQ (core.getCurrentOutputDevice(), "Kelvo Pro X");

    core.setPID (94);
    core.setCurrentOutputDevice ({});
}

TEST_F (CoreTest, CurrentDataByteComesFromTheCurrentModesTable)
{
    Defa::ud[40][2] = 9;
    Defa::lg[40][2] = 10;

    // clang-format off
    const std::pair<int, int> cases[] {   // mode, data byte of id 41
        { 0, 52 },
        { 3,  9 },
        { 1, 10 },
        { 2,  0 },   // the HUI table holds no data bytes
    };
    // clang-format on

    for (const auto& [mode, expected] : cases)
    {
        core.setControlMode (CtMode (mode));
        EXPECT_EQ (Defa::getMsVal (41), expected) << "mode " << mode;
    }

    core.setControlMode (CtMode (CtMode::mackie));
    EXPECT_EQ (Defa::getMsVal (112), 0);
    EXPECT_EQ (Defa::getMsVal (103), 60);
    EXPECT_EQ (Defa::getMsVal (114), 103);
}

//==============================================================================
// Deleting the core is final for the process, so these run in a child process each.

/** Collects what went wrong in a child process. */
class ChildChecks
{
public:
    void expect (bool condition, const juce::String& what)
    {
        if (! condition)
            problems.add (what);
    }

    juce::StringArray problems;
};

/** Ends the child with the verdict of a check, reporting each problem on stderr, where the
    death test shows it. Skips static destruction: the framework, set up in main(), is still
    alive in the child and would only report itself as leaked. */
[[noreturn]] void endChild (const juce::StringArray& problems)
{
    for (const auto& problem : problems)
        std::cerr << problem << std::endl;

    std::cerr.flush();
    std::_Exit (problems.isEmpty() ? 0 : 1);
}

juce::StringArray deleteTheCoreTwice()
{
    ChildChecks checks;
    checks.expect (KelvoProX::getInstance() != nullptr, "no core before deletion");

    KelvoProX::deleteInstance();
    checks.expect (KelvoProX::getInstance() == nullptr, "core re-created after deletion");
    checks.expect (KelvoProX::getInstance() == nullptr, "core re-created on a second request");

    KelvoProX::deleteInstance(); // finds nothing to delete
    checks.expect (KelvoProX::getInstance() == nullptr, "core re-created after a second deletion");
    return checks.problems;
}

juce::StringArray shutDownAndReadTheSettings()
{
    ChildChecks checks;
    auto* core = KelvoProX::getInstance();
    if (core == nullptr)
        return { "no core" };

    const auto settingsFile = Settings::storageOptions().getDefaultFile();
    settingsFile.deleteFile();

    core->setControlMode (CtMode (CtMode::userDefined));
    core->getCurrentMap().getControlById (5).setProperty ("value", 64, nullptr);

    KelvoProX::deleteInstance();

    checks.expect (settingsFile.existsAsFile(), "no settings file at " + settingsFile.getFullPathName());
    checks.expect (settingsFile.getFileName() == "KelvoProX.conf", "file name " + settingsFile.getFileName());

    // The framework's compressed binary property format announces itself with "CPRP".
    juce::MemoryBlock bytes;
    settingsFile.loadFileAsData (bytes);
    checks.expect (bytes.getSize() > 4 && bytes.toString().startsWith ("CPRP"),
                   "not a compressed binary property file");

    juce::PropertiesFile properties (Settings::storageOptions());
    const auto keys = properties.getAllProperties().getAllKeys();
    checks.expect (keys == juce::StringArray ("modes"), "keys: " + keys.joinIntoString (", "));

    const auto text = properties.getValue ("modes");
    checks.expect (! text.startsWith ("<?xml"), "the value carries an XML declaration");
    checks.expect (! text.containsAnyOf ("\r\n"), "the value spans several lines");

    const auto xml = juce::parseXML (text);
    if (xml == nullptr)
    {
        checks.expect (false, "the value is no XML: " + text.substring (0, 80));
        return checks.problems;
    }

    checks.expect (xml->hasTagName ("modes"), "root " + xml->getTagName());
    checks.expect (xml->getStringAttribute ("current") == "user-defined",
                   "current " + xml->getStringAttribute ("current"));
    checks.expect (xml->getNumChildElements() == 4, juce::String (xml->getNumChildElements()) + " child elements");

    int index = 0;
    for (auto* map : xml->getChildIterator())
    {
        const auto slug = juce::String (mappedSlugs[juce::jmin (index++, 3)]);
        const auto* controls = map->getChildByName ("controls");
        checks.expect (map->hasTagName ("map"), "child " + map->getTagName());
        checks.expect (map->getStringAttribute ("mode") == slug, "map mode " + map->getStringAttribute ("mode"));
        checks.expect (controls != nullptr && controls->getNumChildElements() == 114, slug + ": not 114 controls");
    }

    // The live tree was saved, edits included.
    const auto* userDefinedMap = xml->getChildElement (3);
    const auto* controls = userDefinedMap != nullptr ? userDefinedMap->getChildByName ("controls") : nullptr;
    const auto* control5 = controls != nullptr ? controls->getChildElement (4) : nullptr;
    checks.expect (control5 != nullptr && control5->getIntAttribute ("id") == 5 &&
                       control5->getIntAttribute ("value") == 64,
                   "the edit of control 5 was not saved");

    return checks.problems;
}

TEST (CoreShutdownDeathTest, GetInstanceYieldsNullOnceDeleted)
{
    EXPECT_EXIT (endChild (deleteTheCoreTwice()), ::testing::ExitedWithCode (0), "");
}

TEST (CoreShutdownDeathTest, ShutdownWritesTheModesTreeAsTheOnlySetting)
{
    EXPECT_EXIT (endChild (shutDownAndReadTheSettings()), ::testing::ExitedWithCode (0), "");
}
} // namespace
