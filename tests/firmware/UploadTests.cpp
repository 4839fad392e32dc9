/*
 * Drives MidiInputHandler's upload of firmware images into a simulated device waiting in its
 * loader, and checks what the device assembled, what the host was told and how long each run took.
 * The Upload fixture makes a simulated product 94 with optional faults, switches it into its
 * loader through its normal port, then starts the handler on the loader port; run writes the image
 * to a file, opens it and sends it. Progress and headings are recorded by RecordingHost. Refusals
 * are checked against the device log's count of loader messages, and timeouts either in ticks of
 * an injected clock or against the waits each fault case demands.
 */
#include "tests/firmware/FirmwareTestSupport.h"

#include "norvik_firmware/MidiInputHandler.h"
#include "tests/support/TestFolders.h"

#ifndef _WIN32
 #include <sys/stat.h>
#endif

namespace
{
using namespace firmware_test;

// The name under which the simulated device's loader shows its port; the log lines counted below
// carry it.
constexpr const char* loaderPort = "Norvik firmware upgrade";

/** Puts a simulated device into its loader, as the wizard's second step would. */
void enterLoader (tesk::SimulatedMidiPorts& ports)
{
    // The request goes out on the normal port for product 94. An ASSERT failure here returns only
    // from this helper, not from the calling test.
    auto output = ports.openOutputNamed ("Kelvo Pro X");
    ASSERT_NE (output, nullptr);
    output->sendMessageNow (norvik::makeFirmwareUpgradeRequest (94));
    // Waits up to 2000 ms for the simulated product to switch into loader mode.
    ASSERT_TRUE (ports.getProduct().waitForMode (tesk::SimulatedProduct::Mode::loader, 2000));
}

// Counts the device log's lines for messages received on the loader port, each such line holding a
// tab, rx, a tab, the port name and a tab. Taking the count before and after an action shows
// whether the host sent the loader anything.
int loaderMessagesReceived (const juce::File& log)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    int count = 0;
    for (const auto& line : lines)
        count += line.contains (juce::String ("\trx\t") + loaderPort + "\t") ? 1 : 0;
    return count;
}

// Members are built in declaration order: the folder before the device that writes into it, and
// the device and host before the handler that holds references to both.
struct Upload
{
    explicit Upload (const juce::String& faults = {})
        : folder (tesk::test::freshFolder ("upload")),
          device (makeDevice (faults, "Kelvo Pro X", 94, folder.getChildFile ("assembled.bin"), folder.getChildFile ("device.log")))
    {
        // The loader port exists only after this, so the handler can open it.
        enterLoader (*device);
        handler.start (loaderPort);
    }

    // The file name fits product 94's naming rule, so only the size or the device's behaviour can
    // fail the run; seconds covers sendProgram alone.
    juce::Result run (const juce::MemoryBlock& image)
    {
        handler.openProgram (writeFile (folder, "kelvo_pro_x_test.bin", image));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto result = handler.sendProgram();
        seconds = secondsSince (start);
        return result;
    }

    juce::MemoryBlock assembled() const { return assembledIn (folder); }

    juce::File folder;
    std::unique_ptr<tesk::SimulatedMidiPorts> device;
    RecordingHost host { 94 };
    norvik::MidiInputHandler handler { host, *device };
    double seconds = 0;
};

// Each progress pair is bytes done and a total, the total being the image size plus 3. Three
// preparation reports count 0, 1 and 2, then each 512-byte block adds 512: a 1000-byte image is
// two blocks, so its last report is 1024 against a total of 1003.
TEST (Upload, SmallImagesArriveWholeWithTheirProgress)
{
    struct Case
    {
        size_t size;
        std::vector<std::pair<int, int>> progress;
    };

    for (const auto& c : { Case { 512, { { 0, 515 }, { 1, 515 }, { 2, 515 }, { 512, 515 } } },
                           Case { 1000, { { 0, 1003 }, { 1, 1003 }, { 2, 1003 }, { 512, 1003 }, { 1024, 1003 } } } })
    {
        Upload upload;
        const auto image = makeImage (c.size, (int) c.size);

        const auto result = upload.run (image);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (upload.host.progress, c.progress);
        EXPECT_EQ (upload.host.headings, (juce::StringArray { "Connecting...", "Erasing...", "Installing...", "Resetting..." }));
        // The device assembles whole blocks, so the image is compared padded to a block boundary.
        EXPECT_EQ (upload.assembled(), padded (image));

        // The loader restarts into the normal firmware once it has confirmed the reset.
        EXPECT_TRUE (upload.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
    }
}

// Size 0 is given as a file that does not exist, and 511 and 63,488 are each one past a limit. All
// must fail with the wrong-file text, with the device log gaining no loader message and the host
// no progress.
TEST (Upload, RefusesImagesOutsideTheSizeLimitsBeforeSendingAnything)
{
    for (const size_t size : { (size_t) 0, (size_t) 511, (size_t) 63488 })
    {
        Upload upload;
        const int before = loaderMessagesReceived (upload.folder.getChildFile ("device.log"));

        // The comma operator opens the missing file and then sends, yielding sendProgram's result.
        const auto result = size == 0 ? (upload.handler.openProgram (upload.folder.getChildFile ("missing.bin")),
                                         upload.handler.sendProgram())
                                      : upload.run (makeImage (size));

        EXPECT_EQ (result.getErrorMessage(), norvik::MidiInputHandler::textWrongFile()) << size;
        EXPECT_EQ (loaderMessagesReceived (upload.folder.getChildFile ("device.log")), before) << size;
        EXPECT_TRUE (upload.host.progress.empty());
    }
}

TEST (Upload, ReadsNoMoreOfAFileThanTheLargestImageAndOneByte)
{
    Upload upload;
    const auto large = upload.folder.getChildFile ("kelvo_pro_x_large.bin");
    {
        juce::FileOutputStream out (large);
        ASSERT_TRUE (out.openedOk());
        // One byte written at offset 64 MiB gives a file of 64 MiB plus one byte.
        ASSERT_TRUE (out.setPosition (64 * 1024 * 1024));
        out.writeByte (1);
    }

    // A file of 64 MB is read no further than it takes to see it is too large; a device that
    // never ends, or a pipe that may never give a byte, is not read at all.
    std::vector<std::pair<juce::File, juce::uint64>> cases { { large, (juce::uint64) norvik::maximumImageSize + 1 } };
   #if ! JUCE_WINDOWS
    const auto pipe = upload.folder.getChildFile ("kelvo_pro_x_pipe.bin");
    // mkfifo makes a named pipe readable and writable by its owner only; the test stops if it
    // cannot be made.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    cases.push_back ({ juce::File ("/dev/zero"), 0 });
    cases.push_back ({ pipe, 0 });
   #endif

    for (const auto& [file, size] : cases)
    {
        upload.handler.openProgram (file);
        // The size reported is at most one past the largest image, and zero for the files that are
        // not read.
        EXPECT_EQ (upload.handler.getProgramSize(), size) << file.getFullPathName();
        EXPECT_EQ (upload.handler.sendProgram().getErrorMessage(), norvik::MidiInputHandler::textWrongFile());
    }
}

/** A clock on which no time passes: every wait runs out at once. */
struct InstantClock final : public norvik::UploadClock
{
    // No waiting at all, so a timeout is reached as fast as the handler can count.
    void pause (double) override {}
    // Every tick the handler asks for is counted, so the test can check the limit exactly.
    void tick (int) override { ++ticks; }
    int ticks = 0;
};

// With the connect never answered, the handler's wait ends after exactly answerTickLimit ticks of
// the injected clock, not after a span of wall time.
TEST (Upload, TimeoutsCountTicksOfTheGivenClock)
{
    Upload upload ("silent-connect");
    InstantClock clock;
    upload.handler.setClock (clock);

    EXPECT_EQ (upload.run (makeImage (600)).getErrorMessage(), "Could not connect to hardware");
    EXPECT_EQ (clock.ticks, norvik::MidiInputHandler::answerTickLimit);
    EXPECT_LT (upload.seconds, 5.0) << "the real ticks would have taken 5.9 s";
}

TEST (Upload, NeedsOpenPortsAndAProductWithAnEraseParameter)
{
    auto device = makeDevice();
    RecordingHost host { 94 };

    norvik::MidiInputHandler closed (host, *device);
    // No port has this name, so the handler stays closed; sending then fails with the no-input
    // text, even with an empty file.
    closed.start ("No such port");
    EXPECT_FALSE (closed.isOpen());
    closed.openProgram (juce::File());
    EXPECT_EQ (closed.sendProgram().getErrorMessage(), "No MIDI input device is open");

    enterLoader (*device);
    // Product 2000 is not one the upgrade knows; its refusal comes before any progress report.
    RecordingHost unknownHost { 2000 };
    norvik::MidiInputHandler unknown (unknownHost, *device);
    unknown.start (loaderPort);
    ASSERT_TRUE (unknown.isOpen());
    unknown.openProgram (writeFile (tesk::test::freshFolder ("unknown"), "x.bin", makeImage (600)));
    EXPECT_TRUE (unknown.sendProgram().getErrorMessage().contains ("cannot be upgraded"));
    EXPECT_TRUE (unknownHost.progress.empty());
}

//==============================================================================
struct FaultCase
{
    const char* name;
    const char* faults;
    size_t imageSize;
    const char* expectedText;   // empty for success
    double minSeconds;          // the waits the protocol asks for, which may not be cut short
};

// Makes gtest name a failing parameter by its case name rather than by its bytes.
void PrintTo (const FaultCase& c, std::ostream* os) { *os << c.name; }

class UploadFaults : public ::testing::TestWithParam<FaultCase> {};

// Each fault must end with its exact text, take at least the protocol's waits, and stay under the
// hang bound.
TEST_P (UploadFaults, EndWithTheirTextInTime)
{
    const auto& c = GetParam();
    Upload upload (c.faults);
    const auto image = makeImage (c.imageSize, 7);

    const auto result = upload.run (image);

    EXPECT_EQ (result.getErrorMessage(), juce::String (c.expectedText));
    // A run that ends sooner than minSeconds has cut one of the protocol's waits short.
    EXPECT_GE (upload.seconds, c.minSeconds);

    // Only a bound on a hang: how long the waits take is counted in ticks (above), and the ticks
    // of a loaded machine run long.
    constexpr double hangBoundSeconds = 60.0;
    EXPECT_LE (upload.seconds, c.minSeconds + hangBoundSeconds);

    // With a silent reset every block was accepted before the reset went unanswered, so the image
    // still arrives whole.
    if (juce::String (c.expectedText).isEmpty() || juce::String (c.faults) == "silent-reset")
    {
        EXPECT_EQ (upload.assembled(), padded (image));
    }
}

// A limit of 180 ticks of 33 ms is about 5.9 s; a block gets 30 ticks more.
INSTANTIATE_TEST_SUITE_P (
    Faults, UploadFaults,
    ::testing::Values (
        FaultCase { "SilentConnect", "silent-connect", 600, "Could not connect to hardware", 5.9 },
        FaultCase { "SilentErase", "silent-erase", 600, "Could not erase existing firmware", 5.9 },
        // The echo of the host's own erase carriers (9F 00 x among them) is not the loader's answer.
        FaultCase { "EchoingLoader", "echo", 1024, "Could not erase existing firmware", 5.9 },
        FaultCase { "SilentBlock", "silent-block=1", 1536, "Could not write new firmware", 6.9 },
        FaultCase { "UnplugAtBlock", "unplug-at-block=1", 1536, "Could not write new firmware", 6.9 },
        FaultCase { "SilentReset", "silent-reset", 600,
                    "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on for "
                    "changes to take effect", 5.9 },
        FaultCase { "LateBlock", "late-ack=1:1500", 1536, "", 1.5 },
        FaultCase { "BlockAnsweredInTheExtraWait", "late-ack=0:6300", 600, "", 6.3 },
        FaultCase { "SlowDevice", "ack-delay=60", 1536, "", 0.5 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Upload, SilentConnectSendsNothingButTheConnectFrame)
{
    Upload upload ("silent-connect");
    upload.run (makeImage (600));
    // Seventeen messages received on the loader port are what the connect frame alone leaves in
    // the log; any erase or block message would raise the count.
    EXPECT_EQ (loaderMessagesReceived (upload.folder.getChildFile ("device.log")), 17);
}

TEST (Upload, AnInterruptedUploadResetsTheDevice)
{
    Upload upload;
    // Three preparation reports come before the first block's, so the fourth report is the first
    // block.
    upload.host.cancelAfterProgressReports = 4;  // once the first block is written

    const auto result = upload.run (makeImage (1536));

    EXPECT_EQ (result.getErrorMessage(), norvik::MidiInputHandler::textInterrupted());
    EXPECT_EQ (upload.host.progress.size(), 4u);  // no block after the first
    // After the cancel, the handler still gets the device out of its loader and back into normal
    // mode.
    EXPECT_TRUE (upload.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
}

// 63,487 bytes pad to 124 blocks of 512, or 63,488 bytes. Three preparation reports plus one per
// block give 127, and the last reports 124 × 512 against 63,487 + 3.
TEST (Upload, LargestImageArrivesWhole)
{
    Upload upload;
    const auto image = makeImage ((size_t) norvik::maximumImageSize, 3);

    const auto result = upload.run (image);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (upload.assembled(), padded (image));
    EXPECT_EQ (upload.assembled().getSize(), 124u * 512u);
    EXPECT_EQ (upload.host.progress.size(), 3u + 124u);
    EXPECT_EQ (upload.host.progress.back(), (std::pair<int, int> { 124 * 512, 63490 }));
}
}
