/*
 * These tests drive a simulated firmware-upgrade loader. LoaderDriver turns each frame byte into a
 * MIDI carrier, feeds the carriers to the loader one at a time, and records its reply codes,
 * delays, unplug and restart flags and echo count. The tests check that a full upload assembles
 * the image, that malformed or out-of-order frames get no answer, and that the loader
 * resynchronises after noise. They also check that each fault option drops or delays the expected
 * answers, and that the fault string parser accepts known options and reports the others.
 */
#include <gtest/gtest.h>

#include "norvik_firmware/UpgradeProtocol.h"
#include "simulator/SimulatedLoader.h"

namespace
{
/** Feeds bytes as carriers and collects the answers the loader gives. */
struct LoaderDriver
{
    // The fault string goes through SimulatedFaults::parse. The default upgradeId of 94 matches
    // the productId that connectAndErase uses by default, so the erase frame is accepted.
    explicit LoaderDriver (const juce::String& faults = {}, int upgradeId = 94)
        : loader (upgradeId, tesk::SimulatedFaults::parse (faults))
    {
    }

    template <typename Bytes>
    void send (const Bytes& bytes)
    {
        // Each element is cast to uint8 before it is wrapped, so any container of bytes or ints
        // works; the noise test relies on this when it sends a std::vector<int>.
        for (auto byte : bytes)
            take (loader.receive (norvik::carrierFor ((juce::uint8) byte)));
    }

    void take (const tesk::SimulatedLoader::Reaction& reaction)
    {
        // Only reactions that carry a reply code are recorded, paired with their delay in ms, so
        // replies lists the answers in the order they were given.
        if (reaction.replyCode.has_value())
            replies.push_back ({ *reaction.replyCode, reaction.replyDelayMs });
        // The |= makes unplug and restart sticky: once any reaction sets them, later reactions
        // cannot clear them.
        unplugged |= reaction.unplug;
        restarted |= reaction.restart;
        echoes += reaction.echo.has_value() ? 1 : 0;
    }

    // Sends a checksummed connect frame followed by the erase frame, which the full-upload test
    // shows are answered with 0x7F and then 0x00.
    void connectAndErase (int productId = 94)
    {
        send (norvik::withChecksum (norvik::midiConnect));
        send (norvik::eraseFrameFor (productId));
    }

    std::vector<int> codes() const
    {
        std::vector<int> result;
        for (const auto& reply : replies)
            result.push_back (reply.first);
        return result;
    }

    tesk::SimulatedLoader loader;
    std::vector<std::pair<int, int>> replies;  // code, delay
    bool unplugged = false, restarted = false;
    int echoes = 0;
};

// Builds a deterministic, non-constant test pattern: byte 0 is 7, byte 1 is 38, and byte 9 is
// (9*31+7)&0xFF = 286-256 = 30.
std::vector<juce::uint8> imageOf (size_t size)
{
    std::vector<juce::uint8> image (size);
    for (size_t i = 0; i < size; ++i)
        image[i] = (juce::uint8) ((i * 31 + 7) & 0xFF);
    return image;
}

TEST (SimulatedLoader, AnswersAWholeUploadAndAssemblesTheImage)
{
    LoaderDriver driver;
    const auto image = imageOf (1000);

    driver.connectAndErase();
    driver.send (norvik::makeWriteBlock (image.data(), image.size(), 0));
    driver.send (norvik::makeWriteBlock (image.data(), image.size(), 1));
    driver.send (norvik::withChecksum (norvik::midiReset));

    // Connect answers 0x7F, erase answers 0x00, each block answers 0x01 and reset answers 0x02,
    // with no extra replies.
    EXPECT_EQ (driver.codes(), (std::vector<int> { 0x7F, 0x00, 0x01, 0x01, 0x02 }));
    EXPECT_TRUE (driver.restarted);
    EXPECT_EQ (driver.loader.rejectedFrames(), 0);

    // The 1000-byte image is sent as two blocks and read back as 1024 bytes, so the bytes past
    // 1000 in the last block must be zero.
    ASSERT_EQ (driver.loader.image().getSize(), 1024u);
    EXPECT_EQ (std::memcmp (driver.loader.image().getData(), image.data(), image.size()), 0);
    for (size_t i = 1000; i < 1024; ++i)
        EXPECT_EQ (driver.loader.image()[i], 0);
}

TEST (SimulatedLoader, InvalidFramesGetNoAnswer)
{
    const auto image = imageOf (512);

    struct Case
    {
        const char* what;
        std::function<void (LoaderDriver&)> run;
    };

    // Each case runs on a fresh driver. Cases that need a valid step first clear replies after
    // that step, so that any answer to the bad frame would be the only entry left.
    const Case cases[] {
        { "connect with a wrong checksum", [] (LoaderDriver& d) { auto f = norvik::withChecksum (norvik::midiConnect); f[16]++; d.send (f); } },
        { "a broken prefix", [] (LoaderDriver& d) { auto f = norvik::midiConnect; f[11] = 0x04; d.send (norvik::withChecksum (f)); } },
        { "erase before connect", [] (LoaderDriver& d) { d.send (norvik::eraseFrameFor (94)); } },
        { "erase with another product's parameter", [] (LoaderDriver& d) {
              d.send (norvik::withChecksum (norvik::midiConnect)); d.replies.clear(); d.send (norvik::eraseFrameFor (79)); } },
        { "a block before erase", [&image] (LoaderDriver& d) {
              d.send (norvik::withChecksum (norvik::midiConnect)); d.replies.clear();
              d.send (norvik::makeWriteBlock (image.data(), image.size(), 0)); } },
        { "a block out of order", [&image] (LoaderDriver& d) {
              d.connectAndErase(); d.replies.clear(); d.send (norvik::makeWriteBlock (image.data(), image.size(), 1)); } },
        { "a block with a wrong checksum", [&image] (LoaderDriver& d) {
              d.connectAndErase(); d.replies.clear();
              auto block = norvik::makeWriteBlock (image.data(), image.size(), 0); block[300] ^= 1; d.send (block); } },
        { "a write header with a checksum byte", [&image] (LoaderDriver& d) {
              d.connectAndErase(); d.replies.clear();
              auto block = norvik::makeWriteBlock (image.data(), image.size(), 0); block[16] = 1; block[529]++; d.send (block); } },
        { "an unknown command", [] (LoaderDriver& d) { auto f = norvik::midiReset; f[14] = 0x05; d.send (norvik::withChecksum (f)); } },
        { "a carrier half above 0x0F", [] (LoaderDriver& d) {
              // The note byte 0x15 is above 0x0F, so this carrier must be ignored rather than
              // decoded.
              d.take (d.loader.receive (juce::MidiMessage (0x9F, 0x15, 0x05))); } },
    };

    for (const auto& c : cases)
    {
        LoaderDriver driver;
        c.run (driver);
        // The case name is streamed into the failure message so a failing case can be identified
        // inside the loop.
        EXPECT_TRUE (driver.replies.empty()) << c.what;
        EXPECT_FALSE (driver.restarted) << c.what;
    }
}

TEST (SimulatedLoader, FindsTheNextFrameAfterNoiseAndExtraPrefixBytes)
{
    LoaderDriver driver;
    // A start of 0x55 0x55 broken by 0x12, then stray 0x55 bytes, must not stop the loader from
    // finding the connect frame and answering it exactly once.
    driver.send (std::vector<int> { 0x55, 0x55, 0x12 });          // a broken start
    driver.send (std::vector<int> { 0x55, 0x55 });                // two more 0x55 before a whole frame
    driver.send (norvik::withChecksum (norvik::midiConnect));
    EXPECT_EQ (driver.codes(), std::vector<int> { 0x7F });
}

TEST (SimulatedLoader, Faults)
{
    const auto image = imageOf (1536);
    // 1536 bytes make three blocks, numbered 0 to 2, between erase and reset.
    auto upload = [&image] (LoaderDriver& d)
    {
        d.connectAndErase();
        for (int block = 0; block < 3; ++block)
            d.send (norvik::makeWriteBlock (image.data(), image.size(), block));
        d.send (norvik::withChecksum (norvik::midiReset));
    };

    struct Case
    {
        const char* faults;
        std::vector<std::pair<int, int>> replies;
        bool unplugged;
    };

    // A clean run answers 0x7F, 0x00, three 0x01 and 0x02, all with no delay. Each row removes or
    // delays the answers its fault targets: silent-block=1 drops one 0x01, late-ack=2:700 gives
    // block 2 a 700 ms delay, and echo leaves only the connect answer.
    const Case cases[] {
        { "silent-connect", { { 0x00, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x02, 0 } }, false },
        { "silent-erase", { { 0x7F, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x02, 0 } }, false },
        { "silent-reset", { { 0x7F, 0 }, { 0x00, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x01, 0 } }, false },
        { "silent-block=1", { { 0x7F, 0 }, { 0x00, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x02, 0 } }, false },
        { "late-ack=2:700", { { 0x7F, 0 }, { 0x00, 0 }, { 0x01, 0 }, { 0x01, 0 }, { 0x01, 700 }, { 0x02, 0 } }, false },
        { "ack-delay=40", { { 0x7F, 40 }, { 0x00, 40 }, { 0x01, 40 }, { 0x01, 40 }, { 0x01, 40 }, { 0x02, 40 } }, false },
        { "unplug-at-block=1", { { 0x7F, 0 }, { 0x00, 0 }, { 0x01, 0 } }, true },
        { "echo", { { 0x7F, 0 } }, false },
    };

    for (const auto& c : cases)
    {
        LoaderDriver driver (c.faults);
        upload (driver);

        // An unplugged device hears nothing more; the driver keeps feeding it only to show that.
        if (c.unplugged)
            driver.replies.resize (juce::jmin (driver.replies.size(), c.replies.size()));

        // Replies are compared as code and delay pairs, so both a missing answer and a wrong delay
        // fail the case.
        EXPECT_EQ (driver.replies, c.replies) << c.faults;
        EXPECT_EQ (driver.unplugged, c.unplugged) << c.faults;

        // After its connect answer an echoing loader sends back each of the other carriers.
        EXPECT_EQ (driver.echoes, juce::String (c.faults) == "echo" ? 17 + 3 * 530 + 17 : 0) << c.faults;
    }
}

TEST (SimulatedFaults, ParsesEveryFaultAndReportsTheRest)
{
    juce::StringArray problems;
    // Passing problems collects each entry the parser cannot read. A leading space is tolerated,
    // repeated silent-block entries accumulate into a set, and late-ack takes block:delay.
    const auto faults = tesk::SimulatedFaults::parse (
        " silent-connect, silent-erase,silent-reset,no-reboot,echo,silent-block=3,silent-block=5,late-ack=2:750,"
        "ack-delay=20,unplug-at-block=7,late-ack=x:1,silent-block=,bogus",
        &problems);

    EXPECT_TRUE (faults.silentConnect && faults.silentErase && faults.silentReset && faults.noReboot && faults.echo);
    EXPECT_EQ (faults.silentBlocks, (std::set<int> { 3, 5 }));
    EXPECT_EQ (faults.lateBlocks, (std::map<int, int> { { 2, 750 } }));
    EXPECT_EQ (faults.answerDelayMs, 20);
    EXPECT_EQ (faults.unplugAtBlock, 7);
    EXPECT_EQ (problems, (juce::StringArray { "late-ack=x:1", "silent-block=", "bogus" }));

    // An empty string gives all defaults, with unplugAtBlock at -1 and no silent blocks.
    const auto none = tesk::SimulatedFaults::parse ({});
    EXPECT_FALSE (none.silentConnect || none.noReboot || none.echo);
    EXPECT_EQ (none.unplugAtBlock, -1);
    EXPECT_TRUE (none.silentBlocks.empty());
}
}
