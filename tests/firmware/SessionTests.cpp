/*
 * Drives an UpgradeSession through its five steps, its recovery path and its Try again path, each
 * time against a simulated device that the test owns. ScriptedQuestions gives the user's answers
 * and RecordingView keeps every title, heading, state line and bar value. Flow ties these together
 * in a fresh folder, where the device writes what it receives to assembled.bin and logs its
 * traffic to log.txt. A test can then compare the written bytes with the padded image, or count
 * logged messages. Fault names passed to a Flow make the device misbehave at a chosen point.
 * Answers are queued before a step runs, and an empty port, version, file or product queue answers
 * with nothing, as a cancel would.
 */
#include "tests/firmware/FirmwareTestSupport.h"
#include "tests/support/NoMidiPorts.h"

#include "tests/support/TestFolders.h"
#include "norvik_firmware/UpgradeSession.h"

#include <algorithm>

namespace
{
using namespace firmware_test;

// The port name the simulated loader appears under; step 3 and recovery are given this name.
constexpr const char* loaderPort = "Norvik firmware upgrade";

/** An alert's text up to its first empty line: the upgrade's own words, before what it adds
    about the cause and the next step. */
juce::String firstParagraph (const juce::String& text)
{
    // Cuts at the first blank line; a text without one comes back whole.
    return text.upToFirstOccurrenceOf ("\n\n", false, false);
}

/** A session against a simulated device of its own, with scripted answers. */
struct Flow
{
    // Members are built in declaration order: the folder before the device that writes into it,
    // and the questions and view before the session that is given them. Destruction runs
    // backwards, so the session ends while the device still exists, which the restart-on-end test
    // relies on.
    explicit Flow (const juce::String& faults = {}, const juce::String& deviceName = "Kelvo Pro X", bool online = false,
                   bool testMode = false, bool startsInLoader = false)
        : folder (tesk::test::freshFolder ("session")),
          device (makeDevice (faults, deviceName, 94, folder.getChildFile ("assembled.bin"), folder.getChildFile ("log.txt"),
                              startsInLoader)),
          session (std::make_unique<norvik::UpgradeSession> (94, online, questions, view, *device, shortOptions (testMode)))
    {
        // The lambdas read session at each call, so the view and the questions always report the
        // current session's state line and bar.
        view.stateLine = questions.stateLine = [this] { return session->getStateLine(); };
        view.progress = [this] { return session->getProgress(); };
        view.progressText = [this] { return session->getProgressText(); };
    }

    juce::File firmware (const juce::String& name, size_t size = 1000)
    {
        // Keeps the image so assembled() can be compared with padded(image). The fixed seed 11
        // makes every run write the same bytes.
        image = makeImage (size, 11);
        return writeFile (folder, name, image);
    }

    /** Steps 1 to 3 with the right answers. */
    void reachLoader()
    {
        // The first answer is the device port that step 1 asks for, the second the loader port
        // that step 3 asks for.
        questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
        ASSERT_TRUE (session->doStep1());
        ASSERT_TRUE (session->doStep2());
        ASSERT_TRUE (session->doStep3());
    }

    std::vector<bool> enabledSteps() const
    {
        std::vector<bool> result;
        // Indices 0 to 4 stand for steps 1 to 5.
        for (int i = 0; i < 5; ++i)
            result.push_back (session->isStepEnabled (i));
        return result;
    }

    juce::MemoryBlock assembled() const { return assembledIn (folder); }

    juce::File folder;
    std::unique_ptr<tesk::SimulatedMidiPorts> device;
    ScriptedQuestions questions;
    RecordingView view;
    std::unique_ptr<norvik::UpgradeSession> session;
    juce::MemoryBlock image;
};

TEST (UpgradeSteps, AWholeUpgradeFromAFile)
{
    Flow flow;
    const auto file = flow.firmware ("kelvo_pro_x_v2.bin");
    flow.questions.files = { file };

    // Before anything has run, only Connect is open.
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { true, false, false, false, false }));

    flow.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    ASSERT_TRUE (flow.session->doStep1());
    EXPECT_EQ (flow.view.titles.strings.getLast(), "Firmware Upgrade: KelvoPro X");
    EXPECT_EQ (flow.session->getCurrentStep(), 0);
    EXPECT_NEAR (flow.session->getProgress(), 0.2 / 6, 1e-9);  // a sixth of the share before the blocks
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { true, true, false, false, false }));

    ASSERT_TRUE (flow.session->doStep2());
    EXPECT_EQ (flow.session->getCurrentStep(), 1);
    EXPECT_EQ (flow.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);

    ASSERT_TRUE (flow.session->doStep3());
    EXPECT_EQ (flow.session->getCurrentStep(), 2);
    // Once the loader is reached, step 1 closes and step 5 stays shut until a file is loaded.
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { false, true, true, true, false }));
    EXPECT_EQ (flow.questions.portQuestions, (juce::StringArray { "device", "loader" }));

    ASSERT_TRUE (flow.session->doStep4());
    EXPECT_EQ (flow.session->getCurrentStep(), 3);
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { false, false, true, true, true }));

    // The image is 1000 bytes, which makes two blocks, so the loader stores 1024 bytes: the image
    // followed by 24 zero bytes.
    const auto result = flow.session->doStep5();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (flow.questions.alerts.size(), 1u);
    EXPECT_EQ (flow.questions.alerts[0].title, "Firmware Upgrade Success");
    EXPECT_EQ (firstParagraph (flow.questions.alerts[0].text), "Your firmware has been upgraded!");
    EXPECT_EQ (flow.assembled(), padded (flow.image));

    // A finished upgrade returns to the start: no current step, only step 1 open, no device name,
    // and the resting heading shown last.
    EXPECT_EQ (flow.session->getCurrentStep(), -1);
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { true, false, false, false, false }));
    EXPECT_TRUE (flow.session->getDeviceName().isEmpty());
    EXPECT_EQ (flow.view.headings.strings.getLast(), "Firmware Upgrade");
    EXPECT_TRUE (flow.view.headings.contains ("Installing..."));

    // The end stays on its final state: the bar full, the version written named.
    EXPECT_EQ (flow.session->getProgress(), 1.0);
    EXPECT_EQ (flow.session->getStateLine(), "Done: the KelvoPro X restarted with firmware version 2 (kelvo_pro_x_v2.bin).");
}

TEST (UpgradeSteps, StepOneRefusesWhatItCannotUpgrade)
{
    struct Case
    {
        const char* port;
        bool testMode;
        bool done;
        const char* alert;
        int productId;
    };

    // Rows of chosen port, test mode, whether step 1 succeeds, the first paragraph of any alert,
    // and the product id afterwards. An unknown port turns the id into 2000, while a loader port
    // keeps the launch product 94.
    const Case cases[] {
        { "USB Audio Device", false, false, "This device is not able to be upgraded by this software.", 2000 },
        { "Norvik FIRMWARE Upgrade 2", false, false, "", 94 },  // a loader: recovery is offered instead
        { "Norvik FIRMWARE Upgrade 2", true, true, "", 94 },  // test mode carries on with the launch product
        { "Keyra 4S", false, true, "", 112 },
    };

    for (const auto& c : cases)
    {
        Flow flow ({}, "Kelvo Pro X", false, c.testMode);
        flow.questions.ports = { juce::String (c.port) };
        // Declines every question, so the recovery offered for a loader port does not run in
        // normal mode.
        flow.questions.okCancelAnswer = false;

        EXPECT_EQ (flow.session->doStep1(), c.done) << c.port;
        EXPECT_EQ (flow.session->getProductId(), c.productId) << c.port;
        EXPECT_EQ (flow.questions.alerts.empty() ? juce::String() : firstParagraph (flow.questions.alerts[0].text),
                   juce::String (c.alert)) << c.port;
        EXPECT_EQ (flow.session->getCurrentStep(), c.done ? 0 : -1) << c.port;
    }

    Flow cancelled;
    // A cancelled port question leaves the plain title and raises no alert.
    cancelled.questions.ports = { std::nullopt };
    EXPECT_FALSE (cancelled.session->doStep1());
    EXPECT_EQ (cancelled.view.titles.strings.getLast(), "Firmware Upgrade");
    EXPECT_TRUE (cancelled.questions.alerts.empty());
}

/** A system with no MIDI ports at all. */
TEST (UpgradeSteps, StepOneWaitsForMidiInputsThenAsksAnyway)
{
    tesk::test::NoMidiPorts ports;
    ScriptedQuestions questions;
    RecordingView view;
    // Runs in online mode over a system without ports. Each waiting pass lasts noInputPassMs from
    // shortOptions, 100 ms.
    norvik::UpgradeSession session (94, true, questions, view, ports, shortOptions());
    questions.ports = { juce::String() };  // OK on an empty list

    EXPECT_FALSE (session.doStep1());
    // Five waiting passes are reported, one by one. After them the port question is still asked,
    // this time with an empty list.
    EXPECT_EQ (view.passes, (std::vector<int> { 1, 2, 3, 4, 5 }));
    ASSERT_EQ (questions.alerts.size(), 1u);
    EXPECT_EQ (firstParagraph (questions.alerts[0].text), "This device is not able to be upgraded by this software.");
    EXPECT_TRUE (questions.alerts[0].text.contains ("click \"Connect\" again"));

    // Nothing to open: the request is not sent, and the user is told why.
    EXPECT_FALSE (session.doStep2());
    ASSERT_EQ (questions.alerts.size(), 2u);
    EXPECT_EQ (questions.alerts[1].title, "Step 2");
    EXPECT_TRUE (questions.alerts[1].text.startsWith ("Could not open the MIDI output")) << questions.alerts[1].text;
}

TEST (UpgradeSteps, StepThreeNeedsTheLoadersPort)
{
    {
        Flow flow;
        // Picking the device's own port again as the loader is refused with a warning. The step
        // stays at 1, step 3 can be retried and step 4 stays closed.
        flow.questions.ports = { juce::String ("Kelvo Pro X"), juce::String ("Kelvo Pro X") };
        ASSERT_TRUE (flow.session->doStep1());
        ASSERT_TRUE (flow.session->doStep2());
        EXPECT_FALSE (flow.session->doStep3());
        ASSERT_EQ (flow.questions.alerts.size(), 1u);
        EXPECT_EQ (flow.questions.alerts[0].kind, norvik::AlertKind::warning);
        EXPECT_EQ (flow.questions.alerts[0].title, "Step 3");
        EXPECT_EQ (flow.questions.alerts[0].text, "Please select the unit \"Norvik firmware upgrade\"");
        EXPECT_EQ (flow.session->getCurrentStep(), 1);
        EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { true, true, true, false, false }));
    }
    {
        // The device ignores the request, so no loader port appears.
        Flow flow ("no-reboot");
        flow.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
        ASSERT_TRUE (flow.session->doStep1());
        ASSERT_TRUE (flow.session->doStep2());
        // With no-reboot the device stays in normal mode, so the loader port given as the answer
        // cannot be opened.
        EXPECT_EQ (flow.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::normal);
        EXPECT_FALSE (flow.session->doStep3());
        ASSERT_EQ (flow.questions.alerts.size(), 1u);
        EXPECT_EQ (flow.questions.alerts[0].title, "Midi Device");
        EXPECT_EQ (firstParagraph (flow.questions.alerts[0].text),
                   "Could not open the selected MIDI input device: Norvik firmware upgrade");
        EXPECT_EQ (flow.session->getStateLine(), "The KelvoPro X was asked to restart into its firmware loader.");
    }
    {
        Flow flow;
        // Cancelling the loader question raises no alert and leaves the current step at 1.
        flow.questions.ports = { juce::String ("Kelvo Pro X"), std::nullopt };
        ASSERT_TRUE (flow.session->doStep1());
        ASSERT_TRUE (flow.session->doStep2());
        EXPECT_FALSE (flow.session->doStep3());
        EXPECT_TRUE (flow.questions.alerts.empty());
        EXPECT_EQ (flow.session->getCurrentStep(), 1);
    }
}

TEST (UpgradeSteps, StepFourChecksTheFileName)
{
    Flow flow;
    flow.reachLoader();
    const auto wrong = flow.firmware ("kelvo_pro_xs_v2.bin");
    // The wrong product's file comes first, then a cancel for the second attempt.
    flow.questions.files = { wrong, std::nullopt };

    EXPECT_FALSE (flow.session->doStep4());
    ASSERT_EQ (flow.questions.alerts.size(), 1u);
    EXPECT_EQ (flow.questions.alerts[0].title, "Load File");
    EXPECT_EQ (flow.questions.alerts[0].text, "Not the matching firmware! The KelvoPro X expects kelvo_pro_x_*.bin, not "
                                              "kelvo_pro_xs_v2.bin. Choose another file.");
    // A refused file leaves nothing loaded and the step unchanged.
    EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 0u);
    EXPECT_EQ (flow.session->getCurrentStep(), 2);

    // The chooser starts where the last choice was; cancelling changes nothing.
    EXPECT_FALSE (flow.session->doStep4());
    EXPECT_EQ (flow.questions.fileChooserStart, wrong);
    EXPECT_EQ (flow.questions.alerts.size(), 1u);
}

TEST (UpgradeSteps, StepFourFallsBackToAFileWhenTheCatalogueHasNothing)
{
    // Both servers fail, one because it cannot be reached and one because it is not https. Either
    // way the step must fall back to the file chooser.
    for (const auto* server : { "https://127.0.0.1:9/", "http://firmware.example.com/" })
    {
        ::setenv ("TESK_FIRMWARE_SERVER", server, 1);
        Flow flow ({}, "Kelvo Pro X", true);
        flow.reachLoader();
        flow.questions.files = { flow.firmware ("kelvo_pro_x_v3.bin") };

        // The catalogue is empty, so the chooser is asked exactly once and the 1000-byte file it
        // returns is loaded.
        EXPECT_TRUE (flow.session->doStep4()) << server;
        EXPECT_EQ (flow.questions.fileQuestions, 1);

        // Said before the chooser opens: why there is nothing from the server.
        ASSERT_EQ (flow.questions.alerts.size(), 1u) << server;
        EXPECT_EQ (flow.questions.alerts[0].title, "Select Version");
        // The fetch's text sits in the sentence without its own full stop.
        const auto why = flow.session->getLastFetchResult().getErrorMessage().trimCharactersAtEnd (".");
        EXPECT_TRUE (flow.questions.alerts[0].text.startsWith ("The firmware server could not be reached (" + why + ")."))
            << flow.questions.alerts[0].text;
        EXPECT_FALSE (flow.questions.alerts[0].text.contains (".)")) << flow.questions.alerts[0].text;
        EXPECT_TRUE (flow.questions.alerts[0].text.endsWith ("Choose a firmware file instead."));
        EXPECT_EQ (flow.session->getFirmwares().getNumChildren(), 0);
        EXPECT_TRUE (flow.session->getLastFetchResult().failed());
        EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 1000u);
    }

    ::setenv ("TESK_FIRMWARE_SERVER", "https://127.0.0.1:9/", 1);
    juce::ValueTree list ("firmwares");
    // The unreachable https server gives a fixed message, while the plain http one is refused with
    // a message naming https. The variable is removed afterwards so later tests use the default.
    EXPECT_EQ (norvik::Product::fetchAvailableFirmwares (94, list).getErrorMessage(), "The firmware server is currently unavailable.");
    ::setenv ("TESK_FIRMWARE_SERVER", "http://firmware.example.com/", 1);
    EXPECT_TRUE (norvik::Product::fetchAvailableFirmwares (94, list).getErrorMessage().contains ("https://"));
    ::unsetenv ("TESK_FIRMWARE_SERVER");

    // An unknown product fails before any request, and leaves the list alone.
    list = juce::ValueTree ("kept");
    // Both 2000 and a negative id are refused before any request, and the list keeps its "kept"
    // type, which shows it was not replaced.
    EXPECT_EQ (norvik::Product::fetchAvailableFirmwares (2000, list).getErrorMessage(), "Cannot fetch firmware details for Unknown product");
    EXPECT_EQ (norvik::Product::fetchAvailableFirmwares (-1, list).getErrorMessage(), "Cannot fetch firmware details for Unknown product");
    EXPECT_TRUE (list.hasType ("kept"));
}

TEST (UpgradeSteps, StepFourCannotBeEnteredWhileItRuns)
{
    Flow flow;
    flow.reachLoader();

    // The file chooser runs its own message loop, where a second click could arrive.
    struct ReenteringQuestions final : public norvik::UpgradeQuestions
    {
        std::optional<juce::String> choosePort (PortPurpose) override { return std::nullopt; }
        std::optional<int> chooseVersion (const juce::ValueTree&) override { return std::nullopt; }
        // The nested doStep4 runs from inside the chooser, standing in for a click that arrives
        // during the chooser's own loop.
        std::optional<juce::File> chooseFile (const juce::File&) override
        {
            ++asked;
            secondCall = session->doStep4();
            return file;
        }
        void showAlert (norvik::AlertKind, const juce::String&, const juce::String&) override {}
        bool askOkCancel (const juce::String&, const juce::String&) override { return true; }
        std::optional<int> chooseProduct (const juce::Array<int>&, int) override { return std::nullopt; }

        norvik::UpgradeSession* session = nullptr;
        juce::File file;
        int asked = 0;
        // Starts true, so the check passes only if the nested call ran and returned false.
        bool secondCall = true;
    };

    ReenteringQuestions questions;
    // This session uses the default options rather than shortOptions, and gets its answers from
    // ReenteringQuestions.
    norvik::UpgradeSession session (94, false, questions, flow.view, *flow.device);
    questions.session = &session;
    questions.file = flow.firmware ("kelvo_pro_x_4.bin");

    EXPECT_TRUE (session.doStep4());
    EXPECT_EQ (questions.asked, 1);
    EXPECT_FALSE (questions.secondCall);
    EXPECT_TRUE (session.doStep4());  // and it can run again once it has ended
}

TEST (UpgradeSteps, StepFiveReportsLoaderFaults)
{
    // silent-erase makes the loader never confirm the erase.
    Flow flow ("silent-erase");
    flow.reachLoader();
    flow.questions.files = { flow.firmware ("kelvo_pro_x_5.bin") };
    ASSERT_TRUE (flow.session->doStep4());

    const auto result = flow.session->doStep5();
    EXPECT_EQ (result.getErrorMessage(), "Could not erase existing firmware");
    ASSERT_EQ (flow.questions.alerts.size(), 1u);
    EXPECT_EQ (flow.questions.alerts[0].kind, norvik::AlertKind::warning);
    EXPECT_EQ (flow.questions.alerts[0].title, "Firmware Upgrade Error");
    // The alert text is the error, a blank line, then the state line with its cause and next step.
    EXPECT_EQ (flow.questions.alerts[0].text, "Could not erase existing firmware\n\n" + flow.session->getStateLine());
    EXPECT_EQ (flow.session->getStateLine(), "The device did not confirm the erase of its firmware. It is still in its "
                                             "firmware loader: check the cable, then press \"Try again\".");
    // The session goes back to the start even though the device still waits in its loader.
    EXPECT_EQ (flow.session->getCurrentStep(), -1);
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { true, false, false, false, false }));
}

TEST (UpgradeSteps, EndingTheSessionRestartsADeviceLeftInItsLoader)
{
    Flow flow;
    flow.reachLoader();
    ASSERT_EQ (flow.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);

    // Destroying the session must bring the device back to normal mode; waitForMode allows it 2000
    // ms.
    flow.session.reset();

    EXPECT_TRUE (flow.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
}

TEST (UpgradeSteps, KeysSwitchModesAndTitles)
{
    Flow flow;
    // Test mode is shown by a full stop after the title.
    flow.session->toggleTestMode();
    EXPECT_TRUE (flow.session->getOptions().testMode);
    EXPECT_EQ (flow.view.titles.strings.getLast(), "Firmware Upgrade.");

    flow.session->toggleOnlineMode();  // the flow started in manual mode
    EXPECT_TRUE (flow.session->isOnlineMode());
    EXPECT_EQ (flow.view.titles.strings.getLast(), "Firmware Upgrade.");
    flow.session->toggleOnlineMode();
    // Switching back to manual mode adds " [M]" to the title.
    EXPECT_EQ (flow.view.titles.strings.getLast(), "Firmware Upgrade. [M]");

    flow.session->toggleTestMode();
    EXPECT_EQ (flow.view.titles.strings.getLast(), "Firmware Upgrade");

    // The next Connect restores the launch mode.
    flow.session->toggleOnlineMode();
    // Connect is cancelled at once; only its reset of the launch mode is checked.
    flow.questions.ports = { std::nullopt };
    flow.session->doStep1();
    EXPECT_FALSE (flow.session->isOnlineMode());
}

//==============================================================================
/** A device that waits in its loader, as after an upgrade that broke off. */
struct StuckDevice : Flow
{
    // The last flag starts the simulated device in its loader, so no step has to put it there.
    StuckDevice() : Flow ({}, "Kelvo Pro X", false, false, true) {}

    /** How many messages reached the device, as its log shows them. */
    int carriersReceived() const
    {
        // Every message the device received is a log line with a tab-framed "rx" field. This count
        // covers all ports.
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines (folder.getChildFile ("log.txt").loadFileAsString()))
            count += line.contains ("\trx\t") ? 1 : 0;
        return count;
    }
};

TEST (Recovery, ADeviceInItsLoaderIsOfferedAndRecoveredFromStepOne)
{
    StuckDevice stuck;
    ASSERT_EQ (stuck.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);
    // The session finds the waiting loader by its port name before any step runs.
    EXPECT_EQ (stuck.session->findLoaderPorts(), juce::StringArray (loaderPort));

    // Recovery asks for the product, then for a file. 1800 bytes make four blocks, which are
    // stored as 2048 bytes.
    stuck.questions.products = { 94 };
    stuck.questions.files = { stuck.firmware ("kelvo_pro_x_5.bin", 1800) };

    EXPECT_FALSE (stuck.session->doStep1());  // no normal step 1: the recovery ran instead
    EXPECT_TRUE (stuck.questions.okCancelTitles.contains ("Firmware Upgrade"));
    EXPECT_TRUE (stuck.questions.offeredProducts.contains (94));
    EXPECT_EQ (stuck.questions.preselectedProduct, 94);
    // The port came from the loader search, so no port question is asked.
    EXPECT_TRUE (stuck.questions.portQuestions.isEmpty());

    EXPECT_EQ (stuck.assembled(), padded (stuck.image));
    EXPECT_EQ (stuck.questions.alerts.back().title, "Firmware Upgrade Success");
    EXPECT_TRUE (stuck.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
    EXPECT_EQ (stuck.session->getStateLine(), "Done: the KelvoPro X restarted with firmware version 5 (kelvo_pro_x_5.bin).");
}

TEST (Recovery, WhatANormalUpgradeWouldRefuseIsNeverSent)
{
    // Rows of file name, size in bytes and exact refusal text: another product's file, an empty
    // file, one under 512 bytes, and one over 63,487 bytes.
    const struct { const char* file; size_t size; const char* alert; } cases[] {
        { "kelvo_pro_xs_5.bin", 1800,   // another product's file
          "Not the matching firmware! The KelvoPro X expects kelvo_pro_x_*.bin, not kelvo_pro_xs_5.bin. Choose another file." },
        { "kelvo_pro_x_5.bin", 0, "kelvo_pro_x_5.bin is empty: it holds no firmware. Choose another file." },
        { "kelvo_pro_x_5.bin", 100,
          "kelvo_pro_x_5.bin is only 100 bytes, too small for a firmware image (at least 512 bytes). Choose another file." },
        { "kelvo_pro_x_5.bin", 65536,   // one 64 kB block of flash, more than any image
          "kelvo_pro_x_5.bin is 65,536 bytes, larger than the largest firmware image (63,487 bytes). Choose another file." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + ", " + juce::String (c.size) + " bytes");
        StuckDevice stuck;
        stuck.questions.products = { 94 };
        stuck.questions.files = { stuck.firmware (c.file, c.size) };

        EXPECT_TRUE (stuck.session->recoverOn (loaderPort).failed());
        EXPECT_EQ (stuck.questions.alerts.back().title, "Load File");
        EXPECT_EQ (stuck.questions.alerts.back().text, c.alert);
        // The state line repeats the refusal and adds where the device stands.
        EXPECT_EQ (stuck.session->getStateLine(), juce::String (c.alert) + " The KelvoPro X still waits in its firmware loader.");
        EXPECT_EQ (stuck.session->getHandler()->getProgramSize(), 0u);  // nothing is kept that could be uploaded
        EXPECT_TRUE (stuck.session->canTryAgain());
        EXPECT_FALSE (stuck.questions.okCancelTitles.contains (norvik::UpgradeSession::confirmationTitle));
        // Nothing reached the device: no carrier in its log, no write confirmation asked, and the
        // device still in its loader.
        EXPECT_EQ (stuck.carriersReceived(), 0);
        EXPECT_EQ (stuck.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);
    }

    // Cancelled at the product question: nothing sent either, and the loader still waits.
    StuckDevice cancelled;
    cancelled.questions.products = { std::nullopt };
    EXPECT_TRUE (cancelled.session->recoverOn (loaderPort).failed());
    EXPECT_EQ (cancelled.carriersReceived(), 0);
}

TEST (Recovery, AnUploadCutOffByTheCableIsRecoveredOncePluggedInAgain)
{
    // unplug-at-block=5 cuts the device off partway through the write. The 4000-byte image makes
    // eight blocks.
    Flow flow ("unplug-at-block=5");
    flow.reachLoader();
    flow.questions.files = { flow.firmware ("kelvo_pro_x_6.bin", 4000) };
    ASSERT_TRUE (flow.session->doStep4());
    EXPECT_TRUE (flow.session->doStep5().failed());
    EXPECT_EQ (flow.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::unplugged);

    // The plug action brings the device back in loader mode, where recovery can find it.
    flow.device->getProduct().perform ("plug");
    ASSERT_EQ (flow.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);

    flow.questions.products = { 94 };
    // The same file as the failed upload is offered again.
    flow.questions.files = { flow.session->getFirmwareFile() };
    const auto result = flow.session->recoverOn (loaderPort);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (flow.assembled(), padded (flow.image));
}

TEST (Recovery, TryAgainUploadsTheSameImageOnTheSamePort)
{
    // silent-block=3 makes the loader go quiet partway through. 3000 bytes make six blocks, and
    // the state line reports the stop as block 4 of 6.
    Flow flow ("silent-block=3");
    flow.reachLoader();
    flow.questions.files = { flow.firmware ("kelvo_pro_x_7.bin", 3000) };
    ASSERT_TRUE (flow.session->doStep4());

    // Try again is not offered before a failure; it is offered only once a failure has left the
    // device in its loader.
    EXPECT_FALSE (flow.session->canTryAgain());
    EXPECT_EQ (flow.session->doStep5().getErrorMessage(), norvik::MidiInputHandler::textNoWrite());
    ASSERT_TRUE (flow.session->canTryAgain());
    EXPECT_EQ (flow.session->getStateLine(), "The device stopped answering at block 4 of 6. It is still in its firmware "
                                             "loader: check the cable, then press \"Try again\".");

    const auto result = flow.session->tryAgain();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (flow.assembled(), padded (flow.image));
    EXPECT_FALSE (flow.session->canTryAgain());
    EXPECT_EQ (flow.questions.fileQuestions, 1);  // the same image, not chosen again
    // Asked once, before the first erase; the repeat writes what was confirmed then.
    EXPECT_EQ (flow.questions.okCancelTitles, juce::StringArray { norvik::UpgradeSession::confirmationTitle });
    EXPECT_EQ (flow.session->getStateLine(), "Done: the KelvoPro X restarted with firmware version 7 (kelvo_pro_x_7.bin).");
}

//==============================================================================
TEST (StateLine, FollowsAWholeUpgradeAndStaysOnItsEnd)
{
    Flow flow;
    flow.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    flow.questions.files = { flow.firmware ("kelvo_pro_x_v7.bin", 3300) };  // seven blocks

    ASSERT_TRUE (flow.session->doStep1());
    ASSERT_TRUE (flow.session->doStep2());
    ASSERT_TRUE (flow.session->doStep3());
    ASSERT_TRUE (flow.session->doStep4());
    ASSERT_TRUE (flow.session->doStep5().wasOk());

    // The expected state lines, in order. RecordingView adds a line only when it differs from the
    // previous one, so each appears once.
    juce::StringArray expected { "No device yet: connect it and click \"Connect\".",
                                 "Found the KelvoPro X on 'Kelvo Pro X', running its firmware.",
                                 "The KelvoPro X was asked to restart into its firmware loader.",
                                 "The KelvoPro X waits in its firmware loader on 'Norvik firmware upgrade'.",
                                 "Ready to write kelvo_pro_x_v7.bin (3.3 kB, version 7) to the KelvoPro X in its firmware loader.",
                                 "Connecting to the firmware loader of the KelvoPro X...",
                                 "Erasing the firmware of the KelvoPro X..." };
    // One line per block, 1 to 7.
    for (int block = 1; block <= 7; ++block)
        expected.add ("Writing block " + juce::String (block) + " of 7 of kelvo_pro_x_v7.bin to the KelvoPro X. Keep it connected.");
    expected.add ("Restarting the KelvoPro X with its new firmware...");
    expected.add ("Done: the KelvoPro X restarted with firmware version 7 (kelvo_pro_x_v7.bin).");
    EXPECT_EQ (flow.view.lines, expected) << flow.view.lines.joinIntoString ("\n");

    // Asked before anything reached the loader, naming what goes where.
    EXPECT_EQ (flow.questions.okCancelTitles, juce::StringArray { "Write Firmware" });
    EXPECT_EQ (flow.questions.okCancelTexts,
               juce::StringArray { "Write kelvo_pro_x_v7.bin (3.3 kB, version 7) to the KelvoPro X on 'Kelvo Pro X'?" });
    EXPECT_EQ (flow.questions.alerts.back().text, "Your firmware has been upgraded!\n\n"
                                                  "The KelvoPro X restarted with firmware version 7 (kelvo_pro_x_v7.bin).");

    // One bar, only forward: a small fixed share before the blocks, then the blocks, then full.
    EXPECT_TRUE (std::is_sorted (flow.view.bar.begin(), flow.view.bar.end()));
    EXPECT_EQ (flow.view.bar.back(), 1.0);
    EXPECT_TRUE (flow.view.barTexts.contains ("Connecting (13%)"));
    EXPECT_TRUE (flow.view.barTexts.contains ("Installing block 1 of 7 (20%)"));
    EXPECT_TRUE (flow.view.barTexts.contains ("Installing block 4 of 7 (53%)"));
    EXPECT_EQ (flow.view.barTexts.strings.getLast(), "Done (100%)");

    // It stays so until the user starts again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (flow.session->getStateLine(), expected[expected.size() - 1]);
    EXPECT_EQ (flow.session->getProgress(), 1.0);

    // After a cancelled Connect, the line and the bar return to their starting values.
    flow.questions.ports = { std::nullopt };
    EXPECT_FALSE (flow.session->doStep1());
    EXPECT_EQ (flow.session->getStateLine(), expected[0]);
    EXPECT_EQ (flow.session->getProgress(), 0.0);
}

TEST (StateLine, ARecoveryNeverContradictsItsQuestions)
{
    StuckDevice stuck;
    stuck.questions.products = { 94 };
    stuck.questions.files = { stuck.firmware ("kelvo_pro_x_5.bin", 1800) };

    EXPECT_FALSE (stuck.session->doStep1());

    // Recovery starts without knowing the product, so the lines shown before the product question
    // is answered say "A device".
    const juce::String waiting = "A device waits in its firmware loader on 'Norvik firmware upgrade'.";
    // Each entry is the question's name, then the state line shown while that question was open.
    EXPECT_EQ (stuck.questions.linesAtQuestions,
               (juce::StringArray {
                   "Firmware Upgrade: " + waiting,
                   "product: " + waiting,
                   "file: The KelvoPro X waits in its firmware loader on 'Norvik firmware upgrade'.",
                   "Write Firmware: Ready to write kelvo_pro_x_5.bin (1.8 kB, version 5) to the KelvoPro X in its firmware loader.",
                   "alert Firmware Upgrade Success: Done: the KelvoPro X restarted with firmware version 5 (kelvo_pro_x_5.bin).",
               }));
    // Index 1 is the write confirmation, after the recovery offer at index 0. It names the loader
    // port, where a normal upgrade's confirmation names the device's own port.
    EXPECT_EQ (stuck.questions.okCancelTexts[1],
               "Write kelvo_pro_x_5.bin (1.8 kB, version 5) to the KelvoPro X in its firmware loader on 'Norvik firmware upgrade'?");
    EXPECT_EQ (stuck.session->getStateLine(), "Done: the KelvoPro X restarted with firmware version 5 (kelvo_pro_x_5.bin).");
}

TEST (StateLine, AFailedUploadSaysItsCauseWhereTheDeviceStandsAndWhatToDo)
{
    // One failure case: the fault, the alert's first paragraph, the state line that follows it,
    // the bar text where the upload stopped, and whether Try again is offered.
    struct Case
    {
        const char* faults;
        const char* alert;   // the upload's own words, first in the alert
        const char* line;    // then the cause and the next step, also under the steps
        const char* bar;
        bool canTryAgain;
    };

    // Four faults on one eight-block image: the cable pulled, the loader falling silent, no answer
    // to connect, and a restart that is never confirmed. Only the cases that leave the device in
    // its loader offer Try again.
    const Case cases[] {
        { "unplug-at-block=5", "Could not write new firmware",
          "The device went away at block 6 of 8. Its port 'Norvik firmware upgrade' is gone. Plug the device in again or "
          "turn it on: it comes back in its firmware loader; then click \"Connect\" to recover it.",
          "Stopped at block 6 of 8 (69%)", false },
        { "silent-block=5", "Could not write new firmware",
          "The device stopped answering at block 6 of 8. It is still in its firmware loader: check the cable, then press "
          "\"Try again\".",
          "Stopped at block 6 of 8 (69%)", true },
        { "silent-connect", "Could not connect to hardware",
          "The firmware loader did not answer the connect request; nothing was erased. It is still in its firmware loader: "
          "check the cable, then press \"Try again\".",
          "Stopped (13%)", true },
        // The device restarts, but never says so.
        { "silent-reset", "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on "
                          "for changes to take effect",
          "kelvo_pro_x_6.bin is written, but the KelvoPro X did not confirm its restart: turn it off, wait 5 seconds and "
          "turn it on again.",
          "Written, restart not confirmed (99%)", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.faults);
        Flow flow (c.faults);
        flow.reachLoader();
        ShortTicks ticks;
        // Short ticks replace the handler's waits, so each silent fault gives up quickly while
        // answers are still dispatched.
        flow.session->getHandler()->setClock (ticks);
        flow.questions.files = { flow.firmware ("kelvo_pro_x_6.bin", 4000) };  // eight blocks
        ASSERT_TRUE (flow.session->doStep4());

        // Only the bar values recorded from step 5 on are checked for order.
        const auto barBefore = flow.view.bar.size();
        EXPECT_TRUE (flow.session->doStep5().failed());

        ASSERT_EQ (flow.questions.alerts.size(), 1u);
        EXPECT_EQ (flow.questions.alerts[0].text, juce::String (c.alert) + "\n\n" + c.line);
        EXPECT_EQ (flow.session->getStateLine(), c.line);
        EXPECT_EQ (flow.session->getProgressText(), c.bar);
        EXPECT_EQ (flow.session->canTryAgain(), c.canTryAgain);

        // The bar stays where the upload stopped, after moving only forward.
        EXPECT_TRUE (std::is_sorted (flow.view.bar.begin() + (long) barBefore, flow.view.bar.end()));
        EXPECT_EQ (flow.view.bar.back(), flow.session->getProgress());
    }
}

TEST (StateLine, TryAgainAfterARefusedFileAsksForAnotherAndWritesIt)
{
    Flow flow;
    flow.reachLoader();
    // The 65,536-byte file is over the limit and refused. The second queued file is what tryAgain
    // gets.
    const auto image = makeImage (65536, 4);
    flow.questions.files = { writeFile (flow.folder, "kelvo_pro_x_v8.bin", image), flow.firmware ("kelvo_pro_x_v9.bin", 1500) };

    EXPECT_FALSE (flow.session->doStep4());
    EXPECT_EQ (flow.session->getStateLine(), "kelvo_pro_x_v8.bin is 65,536 bytes, larger than the largest firmware image "
                                             "(63,487 bytes). Choose another file. The KelvoPro X still waits in its "
                                             "firmware loader.");
    EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 0u);
    ASSERT_TRUE (flow.session->canTryAgain());

    const auto result = flow.session->tryAgain();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // No file was kept after the refusal, so tryAgain asks for one again, for the second time in
    // all.
    EXPECT_EQ (flow.questions.fileQuestions, 2);
    EXPECT_EQ (flow.questions.okCancelTexts,
               juce::StringArray { "Write kelvo_pro_x_v9.bin (1.5 kB, version 9) to the KelvoPro X on 'Kelvo Pro X'?" });
    EXPECT_EQ (flow.assembled(), padded (flow.image));
}

TEST (StateLine, NothingIsSentUnlessTheWriteIsConfirmed)
{
    Flow flow;
    flow.reachLoader();
    flow.questions.files = { flow.firmware ("kelvo_pro_x_v7.bin", 1500) };
    ASSERT_TRUE (flow.session->doStep4());

    // Counts the log lines of messages received on the loader port.
    const auto logged = [&flow]
    {
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines (flow.folder.getChildFile ("log.txt").loadFileAsString()))
            count += line.contains ("\trx\t" + juce::String (loaderPort) + "\t") ? 1 : 0;
        return count;
    };

    // Declines only the first confirmation; later ones fall back to okCancelAnswer, which is true.
    flow.questions.okCancelAnswers = { false };
    EXPECT_TRUE (flow.session->doStep5().failed());
    EXPECT_EQ (logged(), 0);
    EXPECT_TRUE (flow.questions.alerts.empty());
    EXPECT_EQ (flow.session->getStateLine(), "Ready to write kelvo_pro_x_v7.bin (1.5 kB, version 7) to the KelvoPro X in "
                                             "its firmware loader.");
    // Declining keeps steps 3 to 5 open, so the write can be started again without going back.
    EXPECT_EQ (flow.enabledSteps(), (std::vector<bool> { false, false, true, true, true }));

    // Upgrade again, and this time yes.
    ASSERT_TRUE (flow.session->doStep5().wasOk());
    EXPECT_GT (logged(), 0);
    EXPECT_EQ (flow.assembled(), padded (flow.image));
}
}
