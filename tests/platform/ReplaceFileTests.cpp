// The last step of writing a file whole: the temporary file takes the target's place in one step.
#include <gtest/gtest.h>

#include "platform/ReplaceFile.h"
#include "tests/support/TestFolders.h"

#include <functional>

namespace
{
// With or without an existing target, the temporary's contents must end up under the target's name
// and the temporary's name must be gone. That leaves exactly one entry in a fresh folder.
TEST (ReplaceFile, TheTemporaryTakesTheTargetsPlace)
{
    struct Case
    {
        const char* what;
        bool targetExists;
    };

    for (const auto& c : { Case { "a file already there", true }, Case { "no file yet", false } })
    {
        SCOPED_TRACE (c.what);
        const auto folder = tesk::test::freshFolder ("replace");
        const auto target = folder.getChildFile ("map.tesk");
        const auto temporary = folder.getChildFile (".map.tesk.part");

        if (c.targetExists)
        {
            // The old contents are longer than "new", so any tail left by overwriting in place
            // would show in the comparison below.
            ASSERT_TRUE (target.replaceWithText ("old contents, longer than the new ones"));
        }

        ASSERT_TRUE (temporary.replaceWithText ("new"));

        const auto result = tesk::replaceFile (temporary, target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), "new");
        EXPECT_FALSE (temporary.exists());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

TEST (ReplaceFile, AFailureSaysWhyAndLeavesTheTargetAsItWas)
{
    const auto folder = tesk::test::freshFolder ("replace-fails");

    struct Case
    {
        const char* what;
        std::function<juce::File()> makeTarget;
        bool makeTemporary;
    };

    // The two cases share one folder and the temporary name ".part". The first case needs that
    // name to be absent, so it must run before the second creates it.
    const Case cases[] {
        { "the temporary file is missing",
          [&] { auto f = folder.getChildFile ("kept.tesk"); f.replaceWithText ("kept"); return f; }, false },
        { "the target is a folder with files in it",
          [&] { auto d = folder.getChildFile ("a-folder"); d.getChildFile ("inside").create(); return d; }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = c.makeTarget();
        const auto temporary = folder.getChildFile (".part");
        if (c.makeTemporary)
        {
            ASSERT_TRUE (temporary.replaceWithText ("new"));
        }

        const auto result = tesk::replaceFile (temporary, target);
        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("the file could not be replaced: ")) << result.getErrorMessage();
        // The message must carry more than the fixed prefix, with at least four characters of
        // reason after it.
        EXPECT_GT (result.getErrorMessage().length(), juce::String ("the file could not be replaced: ").length() + 3);

        if (target.isDirectory())
            EXPECT_TRUE (target.getChildFile ("inside").existsAsFile());
        else
            EXPECT_EQ (target.loadFileAsString(), "kept");

        // Removes the temporary so that a later case starts without it.
        temporary.deleteFile();
    }
}
} // namespace
