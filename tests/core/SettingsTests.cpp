// The settings file as the core keeps it: where it lives, what is read of it and what is kept
// aside, maps carried over from where earlier versions kept them, a restore that takes back
// every map it can, numbered copies of what it could not read, and saves that fail loudly and
// never cut the file.
//
// The cases with a core run each in a child process: a core's settings file is chosen when the core is made,
// from the environment, which the cases change, and some cases limit what the process may write.

#include <gtest/gtest.h>

#include "core/KelvoProX.h"
#include "core/MapDocument.h"
#include "core/Messages.h"
#include "core/SavedMaps.h"
#include "core/Settings.h"
#include "simulator/SimulatedMidiPorts.h"
#include "tests/support/TestFolders.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace
{
/** Collects what went wrong in a child process and ends it with the verdict, reporting each
    problem on stderr, where the death test shows it. Static destruction is skipped: the
    framework of the parent is still set up in the child. */
class Child
{
public:
    void expect (bool condition, const juce::String& what)
    {
        if (! condition)
            problems.add (what);
    }

    [[noreturn]] void end() const
    {
        for (const auto& problem : problems)
            std::cerr << problem << std::endl;
        std::cerr.flush();
        std::_Exit (problems.isEmpty() ? 0 : 1);
    }

private:
    juce::StringArray problems;
};

#define EXPECT_CHILD_PASSES(body) EXPECT_EXIT ({ Child child; body; child.end(); }, ::testing::ExitedWithCode (0), "")

/** A core as the editor makes one, on a simulated surface; gone(), as when the editor ends,
    writes its settings. */
class Editor
{
public:
    Editor() : ports (config()), core (std::make_unique<KelvoProX> (ports)) {}

    KelvoProX& operator*() { return *core; }
    KelvoProX* operator->() { return core.get(); }
    void gone() { core.reset(); }

private:
    static tesk::SimulatedProduct::Config config()
    {
        tesk::SimulatedProduct::Config c;
        c.powerOnTransfer = Messages::powerOnTransfer;
        return c;
    }

    tesk::SimulatedMidiPorts ports;
    std::unique_ptr<KelvoProX> core;
};

/** The process may write no file past `bytes`: a larger write goes short, then fails with
    EFBIG, as on a disk that fills up. */
void limitFileSize (rlim_t bytes)
{
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min (bytes, limit.rlim_max);
    ::setrlimit (RLIMIT_FSIZE, &limit);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** A settings file holding the given modes tree, as the program writes one. */
juce::MemoryBlock settingsHolding (const juce::ValueTree& modes)
{
    juce::StringPairArray values;
    values.set ("modes", modes.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    return Settings::encode (values);
}

/** The factory maps, with control 5 of the User Defined map set to `value`. */
juce::ValueTree factoryMapsWith (int value)
{
    juce::ValueTree modes (Tags::modes);
    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
        modes.appendChild (CtMap (CtMode (mode)).getState(), nullptr);

    modes.setProperty ("current", "user-defined", nullptr);
    CtMap (modes.getChild (3)).getControlById (5).setProperty (Tags::value, value, nullptr);
    return modes;
}

int userDefinedControl5 (KelvoProX& core)
{
    for (const auto& map : core.getModesTree())
        if (CtMap (map).getCtMode() == CtMode::userDefined)
            return CtMap (map).getControlById (5).getProperty (Tags::value);
    return -1;
}

/** What a settings file holds for control 5 of the User Defined map; -1 when it cannot tell. */
int userDefinedControl5In (const juce::File& file)
{
    juce::StringPairArray values;
    if (Settings::decode (bytesOf (file), values).failed())
        return -1;

    const auto read = SavedMaps::read (values.getValue ("modes", {}));
    for (const auto& map : read.modes)
        if (CtMap (map).getCtMode() == CtMode::userDefined)
            return CtMap (map).getControlById (5).getProperty (Tags::value);
    return -1;
}

/** Lets the core's timer write the settings after a change: it does within a second. */
void letTheSettingsBeWritten()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
}

void change (KelvoProX& core, int value)
{
    core.setControlMode (CtMode::userDefined);
    core.getCurrentMap().getControlById (5).setProperty (Tags::value, value, nullptr);
}

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A child made by a plain fork has no timer thread if the parent already ran one, and
        // the core writes its settings from a timer: each child starts the program afresh.
        GTEST_FLAG_SET (death_test_style, "threadsafe");

        folder = tesk::test::freshFolder ("settings-file");
        ::setenv ("TESK_SETTINGS_DIR", folder.getFullPathName().toRawUTF8(), 1);
        file = folder.getChildFile ("KelvoProX.conf");
    }

    void TearDown() override { ::setenv ("TESK_SETTINGS_DIR", previous.toRawUTF8(), 1); }

    const juce::String previous = juce::SystemStats::getEnvironmentVariable ("TESK_SETTINGS_DIR", {});
    juce::File folder, file;
};

/** Sets or removes an environment variable for one scope. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* n, const char* value) : name (n)
    {
        if (const char* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

TEST (SettingsTest, StorageOptionsAndTheFolderRedirect)
{
    const auto options = Settings::storageOptions();
    EXPECT_EQ (options.applicationName, "KelvoProX");
    EXPECT_EQ (options.filenameSuffix, ".conf");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_TRUE (options.commonToAllUsers);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsCompressedBinary);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.processLock, nullptr);

    // Tests run with the folder redirected; without a usable redirect the folder desktop
    // programs keep their settings in applies, per user.
    const auto redirect = juce::SystemStats::getEnvironmentVariable ("TESK_SETTINGS_DIR", {});
    ASSERT_TRUE (juce::File::isAbsolutePath (redirect));
    EXPECT_EQ (options.getDefaultFile(), juce::File (redirect).getChildFile ("KelvoProX.conf"));

    const ScopedEnvironmentVariable configHome ("XDG_CONFIG_HOME", "/home/someone/.my-config");

    // clang-format off
    const std::pair<const char*, const char*> cases[] {
        { nullptr,        "/home/someone/.my-config/NorvikSound" },
        { "relative/dir", "/home/someone/.my-config/NorvikSound" },
        { "  ",           "/home/someone/.my-config/NorvikSound" },
        { "/tmp/elsewhere", "/tmp/elsewhere" },
    };
    // clang-format on

    for (const auto& [value, folder] : cases)
    {
        const ScopedEnvironmentVariable variable ("TESK_SETTINGS_DIR", value);
        EXPECT_EQ (Settings::storageOptions().folderName, folder) << (value != nullptr ? value : "(unset)");
    }
}

juce::MemoryBlock propertyFile (const char* magic, int count, std::initializer_list<juce::MemoryBlock> strings)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt (count);
    for (const auto& s : strings)
    {
        out.write (s.getData(), s.getSize());
        out.writeByte (0);
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock text (const char* s) { return { s, std::strlen (s) }; }

TEST (SettingsTest, FilesThatCannotBeReadSafelyAreRefusedAndKeptAside)
{
    const auto file = Settings::storageOptions().getDefaultFile();
    const auto bad = file.getSiblingFile ("KelvoProX.conf.bad");

    juce::MemoryBlock written;
    {
        file.deleteFile();
        juce::PropertiesFile properties (Settings::storageOptions());
        properties.setValue ("modes", "<modes current=\"mackie\"/>");
        ASSERT_TRUE (properties.save());
        file.loadFileAsData (written);
    }

    juce::MemoryBlock truncated (written.getData(), written.getSize() / 2);

    struct Case
    {
        const char* what;
        juce::MemoryBlock contents;
        bool refused;
        juce::StringArray keys = {};
    };

    const Case cases[] {
        { "as the framework writes it", written, false, { "modes" } },
        { "as the program writes it", Settings::encode ([] { juce::StringPairArray v; v.set ("modes", "<modes current=\"mackie\"/>"); return v; }()), false, { "modes" } },
        { "uncompressed", propertyFile ("PROP", 1, { text ("modes"), text ("<modes/>") }), false, { "modes" } },
        { "no values", propertyFile ("PROP", 0, {}), false },
        { "truncated", truncated, true },
        { "the framework's XML form", text ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"modes\" val=\"x\"/></PROPERTIES>"), true },
        { "garbage", text ("this is not a settings file at all"), true },
        { "overlong UTF-8 in a value", propertyFile ("PROP", 1, { text ("modes"), text ("\xC0\x80" "AAAAAAAA") }), true },
        { "fewer values than announced", propertyFile ("PROP", 3, { text ("modes"), text ("x") }), true },
        { "a negative count", propertyFile ("PROP", -1, {}), true },
        { "an empty key", propertyFile ("PROP", 1, { text (""), text ("x") }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bad.deleteFile();
        ASSERT_TRUE (file.replaceWithData (c.contents.getData(), c.contents.getSize()));

        const Settings settings;
        const auto contents = settings.read();

        EXPECT_EQ (contents.readFrom, file);
        EXPECT_EQ (contents.problem.isNotEmpty(), c.refused) << contents.problem;

        if (c.refused)
        {
            EXPECT_EQ (contents.values.size(), 0);

            // Copied, not moved: until the copy is whole, the original is all there is.
            juce::File copy;
            ASSERT_TRUE (settings.keepCopy (contents, copy).wasOk());
            EXPECT_EQ (copy, bad);

            juce::MemoryBlock kept, original;
            bad.loadFileAsData (kept);
            file.loadFileAsData (original);
            EXPECT_EQ (kept, c.contents);
            EXPECT_EQ (original, c.contents);
        }
        else
        {
            EXPECT_EQ (contents.values.getAllKeys(), c.keys);
        }
    }

    file.deleteFile();
    bad.deleteFile();
}

//==============================================================================
TEST_F (SettingsFile, LivesWhereDesktopProgramsKeepSettings)
{
    const auto home = tesk::test::freshFolder ("settings-home");

    struct Case
    {
        const char* what;
        const char* redirect;
        const char* configHome;
        juce::File expected;
    };

    const Case cases[] {
        { "redirected", "/tmp/elsewhere", "/somewhere/config", juce::File ("/tmp/elsewhere/KelvoProX.conf") },
        { "in the configured folder", nullptr, "/somewhere/config", juce::File ("/somewhere/config/NorvikSound/KelvoProX.conf") },
        { "in the home's configuration folder", nullptr, nullptr, home.getChildFile (".config/NorvikSound/KelvoProX.conf") },
        { "a relative configured folder is no folder", nullptr, "config", home.getChildFile (".config/NorvikSound/KelvoProX.conf") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_CHILD_PASSES ({
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            c.redirect != nullptr ? ::setenv ("TESK_SETTINGS_DIR", c.redirect, 1) : ::unsetenv ("TESK_SETTINGS_DIR");
            c.configHome != nullptr ? ::setenv ("XDG_CONFIG_HOME", c.configHome, 1) : ::unsetenv ("XDG_CONFIG_HOME");

            child.expect (Settings::storageOptions().getDefaultFile() == c.expected,
                          "the file is " + Settings::storageOptions().getDefaultFile().getFullPathName());
            child.expect (Settings().getFile() == c.expected, "written to " + Settings().getFile().getFullPathName());
        });
    }
}

TEST_F (SettingsFile, MapsWhereEarlierVersionsKeptThemAreCarriedOverOnce)
{
    struct Case
    {
        const char* what;
        bool newFileThere;
        int expected;   // control 5 of the User Defined map after the start
    };

    for (const auto& c : { Case { "only the old file", false, 64 }, Case { "the new file there too", true, 10 } })
    {
        SCOPED_TRACE (c.what);
        const auto home = tesk::test::freshFolder ("settings-old-home");
        const auto oldFile = home.getChildFile ("NorvikSound/KelvoProX/KelvoProX.conf");
        const auto newFile = home.getChildFile ("config/NorvikSound/KelvoProX.conf");
        const auto oldBytes = settingsHolding (factoryMapsWith (64));
        ASSERT_TRUE (oldFile.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (oldFile.replaceWithData (oldBytes.getData(), oldBytes.getSize()));

        if (c.newFileThere)
        {
            const auto newBytes = settingsHolding (factoryMapsWith (10));
            ASSERT_TRUE (newFile.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (newFile.replaceWithData (newBytes.getData(), newBytes.getSize()));
        }

        EXPECT_CHILD_PASSES ({
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            ::setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("TESK_SETTINGS_DIR");

            Editor editor;
            auto& core = *editor;
            core.restoreSettings();
            child.expect (userDefinedControl5 (core) == c.expected, "control 5 is " + juce::String (userDefinedControl5 (core)));
            child.expect (core.getSettingsNotice().isEmpty(), "notice: " + core.getSettingsNotice());

            // Moved to the new place at once, the old file left as it was.
            letTheSettingsBeWritten();
            child.expect (userDefinedControl5In (newFile) == c.expected, "the new file holds " + juce::String (userDefinedControl5In (newFile)));
            child.expect (bytesOf (oldFile) == oldBytes, "the old file changed");
            editor.gone();
        });
    }
}

//==============================================================================
TEST_F (SettingsFile, AMapThatCannotBeReadIsSetAsideAloneAndSaidUntilRead)
{
    auto saved = factoryMapsWith (64);
    CtMap (saved.getChild (1)).getControlById (7).setProperty (Tags::chan, 17, nullptr);   // Logic's map is broken
    const auto bytes = settingsHolding (saved);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    EXPECT_CHILD_PASSES ({
        Editor editor;
        auto& core = *editor;
        core.restoreSettings();

        child.expect (userDefinedControl5 (core) == 64, "the User Defined map was not restored");
        child.expect (core.getModesTree().getChild (1).isEquivalentTo (CtMap (CtMode (CtMode::logic)).getState()),
                      "Logic's map is not the factory map");
        child.expect (core.getCurrCtMode() == CtMode::userDefined, "not back in the current mode");
        child.expect (bytesOf (folder.getChildFile ("KelvoProX.conf.bad")) == bytes, "no whole copy of the file");

        const auto notice = core.getSettingsNotice();
        child.expect (notice.startsWith ("Some saved maps could not be read: factory maps are in their place; "
                                         "the old file is kept as KelvoProX.conf.bad"), "notice: " + notice);
        child.expect (notice.contains ("the saved map of \"Logic\" was left out: control 7 has the channel \"17\""), "notice: " + notice);

        // Whatever else the status line says meanwhile, the notice stays until it is read.
        MapDocument document (core);
        document.tell ("Surface found");
        document.switchMode (CtMode::mackie);
        child.expect (document.getNotice().startsWith ("Some saved maps could not be read"), "notice gone: " + document.getNotice());
        document.dismissNotice();
        child.expect (document.getNotice().isEmpty(), "notice after reading it: " + document.getNotice());
        child.expect (core.getSettingsNotice().isEmpty(), "core's notice after reading it: " + core.getSettingsNotice());
    });
}

TEST_F (SettingsFile, CopiesOfWhatCouldNotBeReadAreNumbered)
{
    const juce::MemoryBlock damaged ("CPRP not what the program writes", 32);
    ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));
    ASSERT_TRUE (folder.getChildFile ("KelvoProX.conf.bad").replaceWithText ("an earlier copy"));
    ASSERT_TRUE (folder.getChildFile ("KelvoProX.conf.bad.2").replaceWithText ("another earlier copy"));

    EXPECT_CHILD_PASSES ({
        Editor editor;
        auto& core = *editor;
        core.restoreSettings();

        child.expect (folder.getChildFile ("KelvoProX.conf.bad").loadFileAsString() == "an earlier copy", "the first copy was overwritten");
        child.expect (folder.getChildFile ("KelvoProX.conf.bad.2").loadFileAsString() == "another earlier copy", "the second copy was overwritten");
        child.expect (bytesOf (folder.getChildFile ("KelvoProX.conf.bad.3")) == damaged, "no third copy");
        child.expect (core.getSettingsNotice().startsWith ("Saved maps unreadable: the factory maps are in use; the old file is kept as KelvoProX.conf.bad.3"),
                      "notice: " + core.getSettingsNotice());

        // The copy is whole, so the next save may replace the damaged file.
        change (core, 33);
        letTheSettingsBeWritten();
        child.expect (userDefinedControl5In (file) == 33, "the settings were not saved after the copy");
    });
}

TEST_F (SettingsFile, AFileThatCannotBeKeptAsideIsNeverWrittenOver)
{
    // Logic's map is broken; the file is larger than the disk will take another copy of.
    auto saved = factoryMapsWith (64);
    CtMap (saved.getChild (1)).getControlById (7).setProperty (Tags::chan, 17, nullptr);
    const auto bytes = settingsHolding (saved);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    EXPECT_CHILD_PASSES ({
        limitFileSize (bytes.getSize() / 2);
        Editor editor;
        auto& core = *editor;
        core.restoreSettings();
        limitFileSize (RLIM_INFINITY);

        child.expect (userDefinedControl5 (core) == 64, "the readable maps were not restored");
        child.expect (core.getSettingsNotice().startsWith ("Saved maps could not be read nor kept aside"), "notice: " + core.getSettingsNotice());

        change (core, 33);
        letTheSettingsBeWritten();
        editor.gone();
        child.expect (bytesOf (file) == bytes, "the settings file was written over");
    });
}

TEST_F (SettingsFile, AFailedSaveIsSaidUntilASaveSucceedsAndNeverCutsTheFile)
{
    EXPECT_CHILD_PASSES ({
        Editor editor;
        auto& core = *editor;
        core.restoreSettings();

        int told = 0;
        MapDocument document (core);
        document.onNoticeChange = [&told] { ++told; };

        change (core, 11);
        letTheSettingsBeWritten();
        const auto good = bytesOf (file);
        child.expect (userDefinedControl5In (file) == 11, "the first save did not happen");

        // A disk that fills up part-way through the file.
        limitFileSize ((rlim_t) good.getSize() / 2);
        change (core, 22);
        letTheSettingsBeWritten();

        child.expect (bytesOf (file) == good, "a failed save changed the file");
        child.expect (document.getNotice().startsWith ("The maps could not be saved: " + file.getFullPathName() + ": File too large"),
                      "notice: " + document.getNotice());
        child.expect (told == 1, "the document was told " + juce::String (told) + " times");

        // Reading the notice does not make the failure go away; a successful save does.
        document.dismissNotice();
        child.expect (document.getNotice().startsWith ("The maps could not be saved"), "notice gone while saves fail");

        limitFileSize (RLIM_INFINITY);
        change (core, 23);
        letTheSettingsBeWritten();
        child.expect (document.getNotice().isEmpty(), "notice after a good save: " + document.getNotice());
        child.expect (userDefinedControl5In (file) == 23, "the good save did not happen");
        child.expect (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 1, "a half-written file was left");
    });
}
}
