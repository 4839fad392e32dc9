// Files written whole: only regular files replaced, a link followed to its file, permission
// bits kept, nothing changed when the disk fills up part-way; and the private folder a
// download waits in, gone however the process ends.
#include <gtest/gtest.h>

#include "platform/PrivateFolder.h"
#include "platform/WholeFile.h"
#include "tests/support/TestFolders.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String path (const juce::File& file) { return file.getFullPathName(); }

// With followLinks false, lstat reports the link itself rather than its target. A path that cannot
// be examined gives 0, which is what the missing-folder case expects as its type.
mode_t modeOf (const juce::File& file, bool followLinks = true)
{
    struct stat info {};
    const int status = followLinks ? ::stat (path (file).toRawUTF8(), &info) : ::lstat (path (file).toRawUTF8(), &info);
    return status == 0 ? info.st_mode : 0;
}

/** The names in a folder that a writer left behind: its half-written files. */
juce::StringArray leftovers (const juce::File& folder)
{
    juce::StringArray names;
    // The listing is not recursive and counts only names ending in ".partial", so an empty result
    // means no writer left a half-written file in the folder.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().endsWith (".partial"))
            names.add (entry.getFile().getFileName());
    return names;
}

/** The process may write no file past `bytes`; a write that would goes short, then fails with
    EFBIG, as on a disk that fills up, rather than ending the process. */
void limitFileSize (rlim_t bytes)
{
    // The ignored signal and the lowered limit hold for the whole process, so the tests call this
    // only inside an EXPECT_EXIT child, where both end with it.
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard limit read above is written back unchanged, so
    // setrlimit needs no privilege.
    limit.rlim_cur = bytes;
    ::setrlimit (RLIMIT_FSIZE, &limit);
}

class WholeFileTest : public ::testing::Test
{
protected:
    // Each test gets a fresh folder, and SetUp gives existing the text "precious" and mode 0640,
    // which the later checks compare against.
    juce::File folder = tesk::test::freshFolder ("whole-file");
    juce::File existing = folder.getChildFile ("existing.tesk");

    void SetUp() override
    {
        ASSERT_TRUE (existing.replaceWithText ("precious"));
        ::chmod (path (existing).toRawUTF8(), 0640);
    }
};

TEST_F (WholeFileTest, OnlyRegularFilesAreReplaced)
{
    const auto pipe = folder.getChildFile ("pipe.tesk");
    ASSERT_EQ (::mkfifo (path (pipe).toRawUTF8(), 0600), 0);
    const auto emptyFolder = folder.getChildFile ("empty.tesk");
    ASSERT_TRUE (emptyFolder.createDirectory().wasOk());
    const auto toDevice = folder.getChildFile ("null.tesk");
    ASSERT_EQ (::symlink ("/dev/null", path (toDevice).toRawUTF8()), 0);
    const auto toNothing = folder.getChildFile ("dangling.tesk");
    // A link whose target does not exist, to show that replace refuses it rather than creating the
    // file at the far end.
    ASSERT_EQ (::symlink (path (folder.getChildFile ("nothing-here")).toRawUTF8(), path (toNothing).toRawUTF8()), 0);
    const auto toExisting = folder.getChildFile ("link.tesk");
    // The relative target resolves against the link's own folder, so the link points to existing.
    ASSERT_EQ (::symlink ("existing.tesk", path (toExisting).toRawUTF8()), 0);

    struct Case
    {
        const char* what;
        juce::File target;
        const char* refusal;       // nullptr: written
        juce::File holdsText;      // where the text lands when written
        mode_t typeAfter;          // what the target is afterwards, links not followed
    };

    // In "a link to a file", the text lands in existing while the target is still a link
    // afterwards. So replace writes through to the linked file instead of putting a regular file
    // in the link's place.
    const Case cases[] {
        { "a new file", folder.getChildFile ("new.tesk"), nullptr, folder.getChildFile ("new.tesk"), S_IFREG },
        { "a file there", existing, nullptr, existing, S_IFREG },
        { "a link to a file", toExisting, nullptr, existing, S_IFLNK },
        { "an empty folder", emptyFolder, "it is a folder", {}, S_IFDIR },
        { "a named pipe", pipe, "it is a named pipe", {}, S_IFIFO },
        { "a link to a device", toDevice, "it is a device", {}, S_IFLNK },
        { "a link to nothing", toNothing, "it is a link to a file that does not exist", {}, S_IFLNK },
        { "a missing folder", folder.getChildFile ("missing/x.tesk"), "does not exist", {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Earlier cases overwrite existing with "new text", so each round resets it before any
        // refusal checks that it still reads "precious".
        ASSERT_TRUE (existing.replaceWithText ("precious"));

        const auto result = tesk::WholeFile::replace (c.target, juce::String ("new text"));

        if (c.refusal == nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (c.holdsText.loadFileAsString(), "new text");
        }
        else
        {
            // A refusal is recognised by a phrase contained in the error message, so the rest of
            // the message may change freely.
            EXPECT_TRUE (result.getErrorMessage().contains (c.refusal)) << result.getErrorMessage();
            EXPECT_EQ (existing.loadFileAsString(), "precious");
        }

        EXPECT_EQ (modeOf (c.target, false) & S_IFMT, c.typeAfter);
        // No ".partial" file may remain after any case, whether it was written or refused.
        EXPECT_EQ (leftovers (folder), juce::StringArray());
    }

    // Confirms that /dev/null really is a character device, so the "link to a device" case tests
    // what it names.
    EXPECT_EQ (modeOf (juce::File ("/dev/null")) & S_IFMT, (mode_t) S_IFCHR);
}

TEST_F (WholeFileTest, AReplacedFileKeepsItsPermissionBits)
{
    // 0400 leaves the owner no write permission, yet replace must still succeed and keep that
    // mode.
    for (const mode_t mode : { 0600, 0640, 0664, 0400 })
    {
        // The trace shows the mode in hex: 0640 is 6×64 + 4×8 = 416, shown as 1a0.
        SCOPED_TRACE (juce::String::toHexString ((int) mode));
        ::chmod (path (existing).toRawUTF8(), mode);
        ASSERT_TRUE (tesk::WholeFile::replace (existing, juce::String ("x")).wasOk());
        // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
        // sticky bits.
        EXPECT_EQ (modeOf (existing) & 07777, mode);
    }
}

TEST_F (WholeFileTest, AFullDiskLeavesTheOldFileAsItWas)
{
    // 100 kB against a limit of 4 kB: the first write goes short, the next one fails.
    const juce::String large = juce::String::repeatedString ("0123456789", 10000);
    // The copy source is written in the parent before any limit exists, so it is whole when the
    // child copies it.
    const auto copySource = folder.getChildFile ("large.txt");
    ASSERT_TRUE (copySource.replaceWithText (large));

    // The block runs in a child process, so the 4 kB limit never reaches the other tests. The
    // child exits 0 only if replace, copy and create all failed with the message "File too large".
    EXPECT_EXIT (
        {
            limitFileSize (4096);
            const auto replaced = tesk::WholeFile::replace (existing, large);
            const auto copied = tesk::WholeFile::copy (copySource, existing);
            const auto created = tesk::WholeFile::create (folder.getChildFile ("created.bin"), large.toRawUTF8(), (size_t) large.length());
            std::_Exit (replaced.getErrorMessage() == "File too large" && copied.getErrorMessage() == "File too large"
                                && created.getErrorMessage() == "File too large"
                            ? 0
                            : 1);
        },
        ::testing::ExitedWithCode (0), "");

    // These checks run in the parent after the child has ended: the failed replace and copy left
    // both the content and the 0640 mode unchanged.
    EXPECT_EQ (existing.loadFileAsString(), "precious");
    EXPECT_EQ (modeOf (existing) & 07777, (mode_t) 0640);
    // A create that failed part-way leaves no file behind.
    EXPECT_FALSE (folder.getChildFile ("created.bin").exists());
    EXPECT_EQ (leftovers (folder), juce::StringArray());
}

TEST_F (WholeFileTest, ANewFileIsMadeNeverThroughALink)
{
    const auto link = folder.getChildFile ("planted.bin");
    ASSERT_EQ (::symlink ("existing.tesk", path (link).toRawUTF8()), 0);

    // create refuses a path where a link stands and leaves the link's target untouched. The next
    // line shows it also refuses a regular file that is already there.
    EXPECT_TRUE (tesk::WholeFile::create (link, "x", 1).failed());
    EXPECT_EQ (existing.loadFileAsString(), "precious");
    EXPECT_TRUE (tesk::WholeFile::create (existing, "x", 1).failed());

    const auto fresh = folder.getChildFile ("fresh.bin");
    ASSERT_TRUE (tesk::WholeFile::create (fresh, "abc", 3).wasOk());
    EXPECT_EQ (fresh.loadFileAsString(), "abc");
    // A newly created file is readable and writable by its owner only.
    EXPECT_EQ (modeOf (fresh) & 07777, (mode_t) 0600);
}

//==============================================================================
/** Points the system's temporary folder at a fresh folder for the length of a test. */
struct TemporaryFolderRedirect
{
    TemporaryFolderRedirect()
    {
        // Any earlier TMPDIR is saved so the destructor can restore it, or unset TMPDIR if there
        // was none.
        if (const char* old = std::getenv ("TMPDIR"))
            previous = old;
        ::setenv ("TMPDIR", path (folder).toRawUTF8(), 1);
    }

    ~TemporaryFolderRedirect()
    {
        if (previous.has_value())
            ::setenv ("TMPDIR", previous->c_str(), 1);
        else
            ::unsetenv ("TMPDIR");
    }

    // Members are initialised before the constructor body runs, so TMPDIR is set to a folder that
    // already exists.
    juce::File folder = tesk::test::freshFolder ("private-folder");
    std::optional<std::string> previous;
};

TEST (PrivateFolder, IsNewPrivateAndGoesWithItsFiles)
{
    const TemporaryFolderRedirect temporary;
    juce::File made;

    {
        tesk::PrivateFolder privateFolder ("tesk-test-");
        ASSERT_TRUE (privateFolder.isValid()) << privateFolder.getStatus().getErrorMessage();
        // made is kept outside the block so the folder can still be checked after the
        // PrivateFolder destructors have run.
        made = privateFolder.getFolder();

        EXPECT_EQ (made.getParentDirectory(), temporary.folder);
        EXPECT_TRUE (made.getFileName().startsWith ("tesk-test-"));
        EXPECT_EQ (modeOf (made) & 07777, (mode_t) 0700);

        const auto file = privateFolder.file ("firmware.bin");
        EXPECT_EQ (file.getParentDirectory(), made);
        ASSERT_TRUE (tesk::WholeFile::create (file, "image", 5).wasOk());

        // A second folder with the same prefix must get a different name.
        tesk::PrivateFolder second ("tesk-test-");
        EXPECT_NE (second.getFolder(), made);
    }

    // Leaving the block removed the folder together with firmware.bin inside it, and the second
    // folder as well.
    EXPECT_FALSE (made.exists());
    EXPECT_EQ (temporary.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (PrivateFolder, GoesWhenTheProcessIsEndedBySignal)
{
    for (const int signalNumber : { SIGTERM, SIGHUP, SIGINT })
    {
        SCOPED_TRACE (signalNumber);
        const TemporaryFolderRedirect temporary;

        EXPECT_EXIT (
            {
                std::signal (signalNumber, SIG_DFL);
                tesk::PrivateFolder privateFolder ("tesk-test-");
                tesk::WholeFile::create (privateFolder.file ("firmware.bin"), "image", 5);
                ::raise (signalNumber);
                std::_Exit (0);
            },
            ::testing::KilledBySignal (signalNumber), "");

        // On failure, the message names the first path that was left behind.
        EXPECT_EQ (temporary.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << temporary.folder.findChildFiles (juce::File::findFilesAndDirectories, true).getFirst().getFullPathName();
    }
}

TEST (PrivateFolder, ASignalTheProcessHandlesItselfIsLeftToIt)
{
    const TemporaryFolderRedirect temporary;

    EXPECT_EXIT (
        {
            static std::atomic<int> received { 0 };
            std::signal (SIGTERM, [] (int) { received = 1; });
            {
                tesk::PrivateFolder privateFolder ("tesk-test-");
                ::raise (SIGTERM);
                if (received != 1 || ! privateFolder.getFolder().isDirectory())
                    std::_Exit (1);
            }
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");

    // The folder still goes when its scope ends normally after the handled signal.
    EXPECT_EQ (temporary.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
}
