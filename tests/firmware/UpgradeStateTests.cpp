// What an upgrade says about itself, without a device: the checks of a firmware file, the
// state line and the progress bar as the steps report to them.

#include <gtest/gtest.h>

#include "norvik_firmware/FirmwareImage.h"
#include "norvik_firmware/FirmwareNames.h"
#include "norvik_firmware/UpgradeState.h"

namespace
{
using Stage = norvik::UpgradeState::Stage;

// Each case pairs a file's name, size, product and name check with the exact refusal text; an
// empty text means accepted. The sizes probe both limits: 512 and 63,487 bytes pass while 511 and
// 63,488 fail, and 0 gets its own empty-file text rather than the size wording.
TEST (FirmwareImage, FilesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* name;
        juce::int64 size;
        // Product 101 has no naming rule, so any name passes for it; products 130, 112 and 134
        // each refuse a name that fits a related product.
        int productId;
        // When false, only the size rules apply: a name that product 94 would refuse still passes,
        // yet an empty file is still refused.
        bool checkName;
        const char* refusal;   // empty: accepted
    };

    const Case cases[] {
        { "kelvo_pro_x_v7.bin", 3300, 94, true, "" },
        { "kelvo_pro_x_v7.bin", 512, 94, true, "" },
        { "kelvo_pro_x_v7.bin", 63487, 94, true, "" },
        { "kelvo_pro_x_v7.bin", 0, 94, true, "kelvo_pro_x_v7.bin is empty: it holds no firmware. Choose another file." },
        { "kelvo_pro_x_v7.bin", 511, 94, true,
          "kelvo_pro_x_v7.bin is only 511 bytes, too small for a firmware image (at least 512 bytes). Choose another file." },
        { "kelvo_pro_x_v7.bin", 63488, 94, true,
          "kelvo_pro_x_v7.bin is 63,488 bytes, larger than the largest firmware image (63,487 bytes). Choose another file." },
        { "kelvo_pro_x_v7.bin", 3300, 130, true,
          "Not the matching firmware! The KelvoPro XS expects kelvo_pro_xs_*.bin, not kelvo_pro_x_v7.bin. Choose another file." },
        { "keyra_4s_vst_v3.bin", 3300, 112, true,
          "Not the matching firmware! The Keyra 4S expects keyra_?s_*.bin (not its _vst_ or _drivex_iii_ files), not "
          "keyra_4s_vst_v3.bin. Choose another file." },
        { "keyra_4s_v3.bin", 3300, 134, true,
          "Not the matching firmware! The Keyra 4S (Drivex III) expects keyra_?s_vst_*.bin or keyra_?s_drivex_iii_*.bin, "
          "not keyra_4s_v3.bin. Choose another file." },
        { "anything.bin", 3300, 101, true, "" },                 // no naming rule
        { "kelvo_pro_xs_v7.bin", 3300, 94, false, "" },          // a catalogue's file: its name is not the user's choice
        { "kelvo_pro_xs_v7.bin", 0, 94, false, "kelvo_pro_xs_v7.bin is empty: it holds no firmware. Choose another file." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (c.size) + " bytes, product " + juce::String (c.productId));
        // The image is built from name and size with no version. An accepted file yields a result
        // whose error message is empty, so comparing it with an empty refusal checks acceptance.
        const auto result = norvik::checkFirmwareImage ({ c.name, c.size, {} }, c.productId, c.checkName);
        EXPECT_EQ (result.getErrorMessage(), juce::String (c.refusal));
    }
}

TEST (FirmwareImage, NamesSizesAndVersionsAsTheUserReadsThem)
{
    // Upper-case names and extensions read like lower-case ones, as with V10.0.3. A tail that is a
    // word, a bare v, a number ending in a dot, or a name with no version part at all gives an
    // empty string.
    const std::pair<const char*, const char*> versions[] {
        { "kelvo_pro_x_v7.bin", "7" }, { "kelvo_pro_x_1.2.bin", "1.2" }, { "KELVO_PRO_X_V10.0.3.BIN", "10.0.3" },
        { "kelvo_pro_x_beta.bin", "" }, { "kelvo_pro_x_v.bin", "" }, { "kelvo_pro_x_1..bin", "" }, { "firmware", "" },
    };
    for (const auto& [name, version] : versions)
        EXPECT_EQ (norvik::versionInFirmwareName (name), juce::String (version)) << name;

    // Sizes under 1000 stay in bytes, with the singular for one. From 1000 they are decimal
    // kilobytes to one place, so 3300 is 3.3 kB and 63,487 rounds to 63.5 kB.
    const std::pair<juce::int64, const char*> sizes[] { { 1, "1 byte" }, { 999, "999 bytes" }, { 1000, "1.0 kB" },
                                                        { 3300, "3.3 kB" }, { 63487, "63.5 kB" } };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ (norvik::describeSize (bytes), juce::String (text)) << bytes;

    // Commas go between groups of three digits counted from the right; three digits or fewer get
    // none.
    EXPECT_EQ (norvik::withThousands (63487), "63,487");
    EXPECT_EQ (norvik::withThousands (1234567), "1,234,567");
    EXPECT_EQ (norvik::withThousands (512), "512");

    // The version appears in the description only when one is known; 900 bytes is under 1000, so
    // it shows as bytes.
    EXPECT_EQ ((norvik::FirmwareImage { "kelvo_pro_x_v7.bin", 3300, "7" }.describe()), "kelvo_pro_x_v7.bin (3.3 kB, version 7)");
    EXPECT_EQ ((norvik::FirmwareImage { "update.bin", 900, {} }.describe()), "update.bin (900 bytes)");

    // The pattern is the one the refusal texts quote; product 101 has none, which matches its
    // acceptance of any name above.
    EXPECT_EQ (norvik::expectedFirmwareNames (94), "kelvo_pro_x_*.bin");
    EXPECT_EQ (norvik::expectedFirmwareNames (177), "kelvoprog2_kelvoexg2_*.bin");
    EXPECT_EQ (norvik::expectedFirmwareNames (149), "keyra_*x_*.bin");
    EXPECT_EQ (norvik::expectedFirmwareNames (101), "");
}

/** A state walked to a failure during the upload of an eight-block image. */
norvik::UpgradeState failedAt (norvik::UploadPhase phase, int blocksDone, norvik::UploadFailure why, bool stillInLoader,
                               const juce::String& uploadText = {})
{
    // A fresh state; each call below is one report, made in the order an upgrade makes them.
    norvik::UpgradeState state;
    // This port is the one the failure texts name when stillInLoader is false.
    state.inLoader ("KelvoPro X", "Norvik firmware upgrade");
    // 4000 bytes make eight blocks of 512, the last one partly filled, so blockWritten counts out
    // of 8.
    state.imageReady ({ "kelvo_pro_x_v7.bin", 4000, "7" });
    state.uploadStarted();
    state.phaseChanged (phase);
    // Blocks are reported from 1, so a blocksDone of 3 leaves the state at block 3 of 8 when the
    // failure arrives.
    for (int block = 1; block <= blocksDone; ++block)
        state.blockWritten (block, 8);
    // The upload's own text is used only by some failure kinds: the table shows it for a refused
    // image and an interruption, while the other kinds build their line from the phase, the port
    // and stillInLoader.
    state.uploadFailed (why, uploadText, stillInLoader);
    return state;
}

// The same failure kind reads differently by phase and by whether the loader port remains: an
// unanswered connect adds that nothing was erased, and a lost port asks for Connect instead of Try
// again.
TEST (UpgradeState, EachFailureSaysWhereTheDeviceStandsAndWhatToDo)
{
    using norvik::UploadFailure;
    using norvik::UploadPhase;

    struct Case
    {
        const char* name;
        norvik::UpgradeState state;
        const char* line;
    };

    const Case cases[] {
        { "erase unconfirmed, loader there", failedAt (UploadPhase::erasing, 0, UploadFailure::unanswered, true),
          "The device did not confirm the erase of its firmware. It is still in its firmware loader: check the cable, then "
          "press \"Try again\"." },
        { "erase unconfirmed, loader gone", failedAt (UploadPhase::erasing, 0, UploadFailure::unanswered, false),
          "The device did not confirm the erase of its firmware. Its port 'Norvik firmware upgrade' is gone. Plug the device "
          "in again or turn it on: it comes back in its firmware loader; then click \"Connect\" to recover it." },
        { "connect unanswered, loader gone", failedAt (UploadPhase::connecting, 0, UploadFailure::unanswered, false),
          "The firmware loader did not answer the connect request; nothing was erased. Its port 'Norvik firmware upgrade' "
          "is gone: turn the device off and on, then click \"Connect\"." },
        { "port would not open", failedAt (UploadPhase::connecting, 0, UploadFailure::portsNotOpen, true),
          "The firmware loader's port 'Norvik firmware upgrade' could not be opened: press \"Try again\"." },
        { "port gone", failedAt (UploadPhase::connecting, 0, UploadFailure::portsNotOpen, false),
          "The firmware loader's port 'Norvik firmware upgrade' is gone. Plug the device in again or turn it on: it comes "
          "back in its firmware loader; then click \"Connect\" to recover it." },
        { "image refused", failedAt (UploadPhase::connecting, 0, UploadFailure::imageRefused, true, "Wrong file or cannot find this file!"),
          "Wrong file or cannot find this file! Press \"Try again\" to choose another file." },
        { "interrupted", failedAt (UploadPhase::installing, 3, UploadFailure::interrupted, true, "The upload was interrupted."),
          "The upload was interrupted." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.state.getStage(), Stage::failed);
        // While failed, the state line is the failure text itself, so describe and describeFailure
        // must agree.
        EXPECT_EQ (c.state.describe(), juce::String (c.line));
        EXPECT_EQ (c.state.describeFailure(), juce::String (c.line));
    }

    // Only a refused image asks for another file; an unanswered block leaves the chosen file
    // standing.
    EXPECT_TRUE (failedAt (UploadPhase::connecting, 0, UploadFailure::imageRefused, true).needsAnotherFile());
    EXPECT_FALSE (failedAt (UploadPhase::installing, 3, UploadFailure::unanswered, true).needsAnotherFile());
}

TEST (UpgradeState, NothingSaidEarlierSurvivesALaterReport)
{
    norvik::UpgradeState state;
    // Before a product is known the line speaks of a device, named only by its port.
    state.loaderWaiting ("Norvik firmware upgrade");
    EXPECT_EQ (state.describe(), "A device waits in its firmware loader on 'Norvik firmware upgrade'.");

    state.inLoader ("KelvoPro X", "Norvik firmware upgrade");
    state.fileRefused ("kelvo_pro_x_v7.bin is empty: it holds no firmware. Choose another file.");
    // A refused file is remembered until a new image is reported.
    EXPECT_TRUE (state.needsAnotherFile());

    state.imageReady ({ "kelvo_pro_x_v8.bin", 3300, "8" });
    EXPECT_FALSE (state.needsAnotherFile());
    EXPECT_EQ (state.describe(), "Ready to write kelvo_pro_x_v8.bin (3.3 kB, version 8) to the KelvoPro X in its firmware loader.");

    // A failure, then another attempt: the failure is gone from the line and the bar starts the upload again.
    auto failed = failedAt (norvik::UploadPhase::installing, 5, norvik::UploadFailure::unanswered, true);
    // Five of eight blocks written put the bar past the preparation share, so the drop after the
    // new attempt can be measured.
    const auto stoppedAt = failed.getProgress();
    EXPECT_GT (stoppedAt, norvik::UpgradeState::preparationShare);
    failed.uploadStarted();
    EXPECT_EQ (failed.describeFailure(), "");
    EXPECT_EQ (failed.describe(), "Connecting to the firmware loader of the KelvoPro X...");
    // A new attempt restarts the upload part of the bar rather than continuing from the block that
    // failed.
    EXPECT_LT (failed.getProgress(), stoppedAt);

    // A new upgrade forgets the device and the image.
    failed.startOver();
    // startOver clears the bar as well as the stage, back to 0 and its text "0%".
    EXPECT_EQ (failed.getStage(), Stage::idle);
    EXPECT_EQ (failed.getProgress(), 0.0);
    EXPECT_EQ (failed.getProgressText(), "0%");
}
}
