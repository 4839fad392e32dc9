// The upgrade wizard's components without a display: built, clicked and snapshotted, with the
// steps' questions answered from a script and a simulated device of each test's own.

#include "tests/firmware/FirmwareTestSupport.h"
#include "tests/support/NoMidiPorts.h"

#include "norvik_firmware/ui/DeviceSelectComponent.h"
#include "norvik_firmware/ui/FirmwareSelectComponent.h"
#include "norvik_firmware/ui/FirmwareUpgradeComponent.h"
#include "norvik_firmware/ui/ProductSelectComponent.h"
#include "norvik_core/Product.h"
#include "tests/support/TestFolders.h"

namespace
{
using namespace firmware_test;

// The name under which the simulated loader appears, and the answer the port chooser gets in step
// 3.
constexpr const char* loaderPort = "Norvik firmware upgrade";

/** The simulated KelvoPro X as TESK_SIM_STATE=loader starts it: waiting in its loader, as after
    an upgrade that broke off. */
std::unique_ptr<tesk::SimulatedMidiPorts> makeDeviceInLoader (const juce::String& faults, const juce::File& firmwareOut)
{
    // This device is built with no port name or product, and the recovery tests answer a product
    // chooser instead.
    tesk::SimulatedProduct::Config config;
    config.firmwareOut = firmwareOut;
    config.faults = tesk::SimulatedFaults::parse (faults);
    // Starting in loader mode skips the upgrade request that devices from makeDevice need before
    // an upload.
    config.startsInLoader = true;
    return std::make_unique<tesk::SimulatedMidiPorts> (config);
}

// Members are built in declaration order: the folder, the device, the scripted answers, and last
// the wizard, which holds the questions and the device. The wizard is therefore destroyed first,
// so the device outlives it.
struct Wizard
{
    // online sets step 4's text to Select Version rather than Load File; startsInLoader picks a
    // device already waiting in its loader.
    explicit Wizard (const juce::String& faults = {}, bool online = false, bool startsInLoader = false)
        : folder (tesk::test::freshFolder ("wizard")),
          device (startsInLoader ? makeDeviceInLoader (faults, folder.getChildFile ("assembled.bin"))
                                 : makeDevice (faults, "Kelvo Pro X", 94, folder.getChildFile ("assembled.bin"))),
          wizard (std::make_unique<norvik::FirmwareUpgradeComponent> (94, online, questions, *device, shortOptions()))
    {
    }

    juce::Button& button (const juce::String& id) const
    {
        // Buttons are found by component ID (step1 to step5, tryAgain, updateDeviceName); a
        // missing one is reported under its ID.
        auto* found = dynamic_cast<juce::Button*> (wizard->findChildWithID (id));
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    /** A click as the user makes it: the step runs from the message loop. */
    void click (int step) const
    {
        // triggerClick posts the click, so the message loop is run for 30 ms; the step, and every
        // scripted question it asks, runs inside that loop.
        button ("step" + juce::String (step)).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // The enabled states of the five step buttons, in order, for comparing against Steps literals.
    std::vector<bool> enabled() const
    {
        std::vector<bool> result;
        for (int i = 1; i <= 5; ++i)
            result.push_back (button ("step" + juce::String (i)).isEnabled());
        return result;
    }

    juce::File firmware (const juce::String& name, size_t size = 1100)
    {
        // The image is kept so the test can compare it with what the device assembled; it is 1100
        // bytes unless told otherwise.
        image = makeImage (size, 5);
        return writeFile (folder, name, image);
    }

    /** The line under the steps, as the wizard shows it. */
    juce::String stateLine() const
    {
        // The label with component ID state, read as text.
        auto* label = dynamic_cast<juce::Label*> (wizard->findChildWithID ("state"));
        EXPECT_NE (label, nullptr);
        return label != nullptr ? label->getText() : juce::String();
    }

    /** The bar's colour at a pixel of its track, once its own timer has moved it there. */
    juce::Colour barAt (int x)
    {
        // The bar moves toward its value on its own timer, so 800 ms of message loop pass before
        // the snapshot; row 48 lies inside the bar's track.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
        return wizard->createComponentSnapshot (wizard->getLocalBounds()).getPixelAt (x, 48);
    }

    juce::StringArray labelTexts() const
    {
        // Only direct children are read, so labels inside nested components are not included.
        juce::StringArray texts;
        for (auto* child : wizard->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                texts.add (label->getText());
        return texts;
    }

    juce::File folder;
    std::unique_ptr<tesk::SimulatedMidiPorts> device;
    ScriptedQuestions questions;
    std::unique_ptr<norvik::FirmwareUpgradeComponent> wizard;
    juce::MemoryBlock image;
};

using Steps = std::vector<bool>;

/** An alert's text up to its first empty line: the upgrade's own words, before what it adds
    about the cause and the next step. */
juce::String firstParagraph (const juce::String& text)
{
    // Returns the whole text when it holds no empty line.
    return text.upToFirstOccurrenceOf ("\n\n", false, false);
}

// The state line of a wizard that has not yet connected.
constexpr const char* idleLine = "No device yet: connect it and click \"Connect\".";

// Both the online and the manual layout are checked: the 514 by 514 bounds, only Connect enabled,
// and every fixed text.
TEST (Wizard, FreshWizardTextsAndLayout)
{
    for (const bool online : { true, false })
    {
        Wizard w ({}, online);
        EXPECT_EQ (w.wizard->getBounds(), juce::Rectangle<int> (0, 0, 514, 514));
        EXPECT_EQ (w.enabled(), (Steps { true, false, false, false, false }));
        EXPECT_EQ (w.wizard->getProgress(), 0.0);

        // Only step 4's text depends on the mode.
        const juce::StringArray buttons { "Connect", "Erase", "Activate", online ? "Select Version" : "Load File", "Upgrade" };
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ (w.button ("step" + juce::String (i + 1)).getButtonText(), buttons[i]);
            // Buttons are 90 wide on a 96 pitch, so the five start at 17, 113, 209, 305 and 401
            // with 6 pixels between them.
            EXPECT_EQ (w.button ("step" + juce::String (i + 1)).getBounds(), juce::Rectangle<int> (17 + 96 * i, 92, 90, 20));
        }

        const auto texts = w.labelTexts();
        for (const auto* expected :
             { "Upgrade Progress", "Step 1", "Step 5", "Step 1:", "Step 5:", "Note:",
               "Please connect your Norvik device and click \"Connect\" button to create the connection.",
               "If your connected Norvik product model name does not appear on the pull-down menu, select \"USB Audio "
               "Device\" as the MIDI In/Out device",
               "Click \"Erase\" button to enter into \"Firmware upgrade mode\".",
               "Click \"Activate\" button to activate the \"Firmware upgrade mode\".",
               "Click \"Upgrade\" to start the file upload process." })
            EXPECT_TRUE (texts.contains (expected)) << expected;

        EXPECT_TRUE (texts.contains (online ? "Click \"Select Version\", the process will automatically search for the most up "
                                              "to date firmware for your device at our website."
                                            : "Download the latest firmware on \"www.norviksound.com\", then click the \"Load "
                                              "File\" button to browse the firmware file."));

        // This button sits in the third step button's column, at x 209.
        EXPECT_EQ (w.button ("updateDeviceName").getBounds(), juce::Rectangle<int> (209, 446, 90, 20));
        EXPECT_EQ (w.button ("updateDeviceName").getTooltip(), "Click here to update the displaying name of your device.");

        // Nothing overlaps: each row's description ends above the next row.
        juce::Array<juce::Rectangle<int>> rows;
        for (auto* child : w.wizard->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getHeight() == 50)
                rows.add (label->getBounds());
        ASSERT_EQ (rows.size(), 6);
        // Child order need not follow position, so the rows are sorted by y before the gaps are
        // checked.
        std::sort (rows.begin(), rows.end(), [] (auto a, auto b) { return a.getY() < b.getY(); });
        for (int i = 1; i < rows.size(); ++i)
            EXPECT_EQ (rows[i].getY(), rows[i - 1].getBottom() + 6);
        EXPECT_EQ (rows[0], juce::Rectangle<int> (93, 130, 407, 50));

        // Try again and the state line take space no other widget uses, below the last row; the
        // line has room for three lines of its text.
        const auto tryAgain = w.button ("tryAgain").getBounds();
        const auto* state = w.wizard->findChildWithID ("state");
        ASSERT_NE (state, nullptr);
        EXPECT_GE (state->getHeight(), 3 * 14);
        // Try again stays hidden until a failure or a refused file shows it.
        EXPECT_FALSE (w.button ("tryAgain").isVisible());
        EXPECT_EQ (w.stateLine(), idleLine);
        EXPECT_FALSE (tryAgain.intersects (w.button ("updateDeviceName").getBounds()));
        EXPECT_TRUE (w.wizard->getLocalBounds().contains (tryAgain));
        EXPECT_GE (state->getY(), rows.getLast().getBottom());
        EXPECT_GE (state->getY(), w.button ("updateDeviceName").getBottom());
        // The state line reaches the wizard's bottom edge.
        EXPECT_EQ (state->getBottom(), w.wizard->getHeight());
    }
}

// The scripted ports answer the two port choosers in order, the normal port in step 1 and the
// loader in step 3; the single file answer serves step 4.
TEST (Wizard, AWholeUpgradeByClickingThroughTheSteps)
{
    Wizard w;
    w.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    w.questions.files = { w.firmware ("kelvo_pro_x_v7.bin") };

    // The steps before the upload share a fifth of the bar; the line under them says each.
    w.click (1);
    EXPECT_EQ (w.wizard->getTitle(), "Firmware Upgrade: KelvoPro X");
    EXPECT_EQ (w.enabled(), (Steps { true, true, false, false, false }));
    // Each of the four steps before the upload adds 0.2/6 of the bar, about 0.033; after step 4
    // the bar stands at 0.8/6, about 0.133.
    EXPECT_NEAR (w.wizard->getProgress(), 0.2 / 6, 1e-9);
    EXPECT_EQ (w.stateLine(), "Found the KelvoPro X on 'Kelvo Pro X', running its firmware.");

    w.click (2);
    EXPECT_EQ (w.enabled(), (Steps { true, true, true, false, false }));
    EXPECT_NEAR (w.wizard->getProgress(), 0.2 * 2 / 6, 1e-9);
    EXPECT_EQ (w.stateLine(), "The KelvoPro X was asked to restart into its firmware loader.");

    w.click (3);
    // Once the device is in its loader, Connect is disabled and the file step opens.
    EXPECT_EQ (w.enabled(), (Steps { false, true, true, true, false }));
    EXPECT_NEAR (w.wizard->getProgress(), 0.2 * 3 / 6, 1e-9);
    EXPECT_EQ (w.stateLine(), "The KelvoPro X waits in its firmware loader on 'Norvik firmware upgrade'.");

    w.click (4);
    // With a file loaded, Erase is disabled too and Upgrade becomes clickable.
    EXPECT_EQ (w.enabled(), (Steps { false, false, true, true, true }));
    EXPECT_NEAR (w.wizard->getProgress(), 0.2 * 4 / 6, 1e-9);
    EXPECT_EQ (w.stateLine(), "Ready to write kelvo_pro_x_v7.bin (1.1 kB, version 7) to the KelvoPro X in its firmware loader.");

    // The bar shows it: sky blue near its start, its background near its end.
    EXPECT_EQ (w.barAt (60).getRed(), juce::Colours::skyblue.getRed());
    EXPECT_NE (w.barAt (440), juce::Colours::skyblue);

    w.click (5);
    // The confirmation names the normal port chosen in step 1, not the loader port.
    EXPECT_EQ (w.questions.okCancelTexts,
               juce::StringArray { "Write kelvo_pro_x_v7.bin (1.1 kB, version 7) to the KelvoPro X on 'Kelvo Pro X'?" });
    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].kind, norvik::AlertKind::information);
    EXPECT_EQ (w.questions.alerts[0].title, "Firmware Upgrade Success");
    EXPECT_EQ (firstParagraph (w.questions.alerts[0].text), "Your firmware has been upgraded!");
    // After success only Connect is enabled, ready for another upgrade.
    EXPECT_EQ (w.enabled(), (Steps { true, false, false, false, false }));
    EXPECT_EQ (assembledIn (w.folder), padded (w.image));

    // The final state stays: the full bar and the version written, not step 1 at 0 %.
    EXPECT_EQ (w.wizard->getProgress(), 1.0);
    EXPECT_EQ (w.stateLine(), "Done: the KelvoPro X restarted with firmware version 7 (kelvo_pro_x_v7.bin).");
    // At full progress the fill reaches x 440 as well.
    EXPECT_EQ (w.barAt (440).getRed(), juce::Colours::skyblue.getRed());
    EXPECT_FALSE (w.button ("tryAgain").isVisible());
}

struct FailureCase
{
    const char* name;
    const char* faults;
    std::vector<juce::String> ports;   // answers of the port choosers
    const char* fileName;              // for step 4; empty: steps 4 and 5 are not reached
    int lastStep;                      // the step clicked last
    const char* alertTitle;
    // Compared with the alert's first paragraph only.
    const char* alertText;
    Steps enabledAfter;
};

// Makes gtest name a failing parameter by its case name.
void PrintTo (const FailureCase& c, std::ostream* os) { *os << c.name; }

class WizardFailures : public ::testing::TestWithParam<FailureCase> {};

// Clicks steps 1 through lastStep in order and expects exactly one alert, whose first paragraph is
// compared so that the advice added after it may vary.
TEST_P (WizardFailures, ShowTheirAlertAndLeaveTheRightButtons)
{
    const auto& c = GetParam();
    Wizard w (c.faults);
    // The port answers are appended in chooser order, one per step that opens a chooser.
    for (const auto& port : c.ports)
        w.questions.ports.push_back (port);
    // Without a file name no file answer is scripted, since steps 4 and 5 are never clicked.
    if (juce::String (c.fileName).isNotEmpty())
        w.questions.files = { w.firmware (c.fileName) };

    for (int step = 1; step <= c.lastStep; ++step)
        w.click (step);

    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].title, juce::String (c.alertTitle));
    EXPECT_EQ (firstParagraph (w.questions.alerts[0].text), juce::String (c.alertText));
    EXPECT_EQ (w.enabled(), c.enabledAfter);
    // The label must show the session's current line, whatever the failure.
    EXPECT_EQ (w.stateLine(), w.wizard->getSession().getStateLine());
}

INSTANTIATE_TEST_SUITE_P (
    Steps, WizardFailures,
    ::testing::Values (
        FailureCase { "UnknownDevice", "", { "USB Audio Device" }, "", 1, "Firmware Upgrade",
                      "This device is not able to be upgraded by this software.", { true, false, false, false, false } },
        FailureCase { "WrongPortInStepThree", "", { "Kelvo Pro X", "Kelvo Pro X" }, "", 3, "Step 3",
                      "Please select the unit \"Norvik firmware upgrade\"", { true, true, true, false, false } },
        FailureCase { "DeviceNeverRestarts", "no-reboot", { "Kelvo Pro X", loaderPort }, "", 3, "Midi Device",
                      "Could not open the selected MIDI input device: Norvik firmware upgrade", { true, true, true, false, false } },
        FailureCase { "WrongFileName", "", { "Kelvo Pro X", loaderPort }, "kelvo_pro_xs_v7.bin", 4, "Load File",
                      "Not the matching firmware! The KelvoPro X expects kelvo_pro_x_*.bin, not kelvo_pro_xs_v7.bin. "
                      "Choose another file.", { false, false, true, true, false } },
        FailureCase { "SilentConnect", "silent-connect", { "Kelvo Pro X", loaderPort }, "kelvo_pro_x_v7.bin", 5,
                      "Firmware Upgrade Error", "Could not connect to hardware", { true, false, false, false, false } },
        FailureCase { "SilentErase", "silent-erase", { "Kelvo Pro X", loaderPort }, "kelvo_pro_x_v7.bin", 5,
                      "Firmware Upgrade Error", "Could not erase existing firmware", { true, false, false, false, false } },
        FailureCase { "SilentBlock", "silent-block=1", { "Kelvo Pro X", loaderPort }, "kelvo_pro_x_v7.bin", 5,
                      "Firmware Upgrade Error", "Could not write new firmware", { true, false, false, false, false } },
        FailureCase { "Unplugged", "unplug-at-block=0", { "Kelvo Pro X", loaderPort }, "kelvo_pro_x_v7.bin", 5,
                      "Firmware Upgrade Error", "Could not write new firmware", { true, false, false, false, false } },
        FailureCase { "SilentReset", "silent-reset", { "Kelvo Pro X", loaderPort }, "kelvo_pro_x_v7.bin", 5,
                      "Firmware Upgrade Error",
                      "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on for "
                      "changes to take effect", { true, false, false, false, false } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Wizard, UploadButtonsAreLockedWhileTheUploadRuns)
{
    // ack-delay=40 slows each block's answer, and 2048 bytes make four blocks, so the upload lasts
    // long enough for the watcher to see it.
    Wizard w ("ack-delay=40");
    w.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    w.questions.files = { w.firmware ("kelvo_pro_x_v8.bin", 2048) };
    for (int step = 1; step <= 4; ++step)
        w.click (step);

    // Watch the buttons from inside the upload's own message loop, once the bar has reached the
    // upload's share: whenever that is, not after a time that a loaded machine may not keep.
    struct Watch final : juce::Timer
    {
        // Set once the values it reads and writes exist, below.
        std::function<void()> check;
        void timerCallback() override { check(); }
    } watch;

    bool seen = false;
    Steps seenDuringUpload;
    double progressSeen = 0;
    watch.check = [&]
    {
        // Below the preparation share the upload has not begun, so the buttons are not yet in
        // their upload state.
        if (w.wizard->getProgress() < norvik::UpgradeState::preparationShare)
            return;

        seen = true;
        seenDuringUpload = w.enabled();
        progressSeen = w.wizard->getProgress();
        // Stopping at the first sighting keeps later ticks from overwriting what was seen.
        watch.stopTimer();
    };
    // A 5 ms timer, started before the click so that it fires inside the loop the upload runs.
    watch.startTimer (5);

    w.click (5);
    // Stops the watcher too when the upload never reached its share.
    watch.stopTimer();
    ASSERT_TRUE (seen) << "the bar never reached the upload's share while the upload ran";
    // During the upload every step button is disabled.
    EXPECT_EQ (seenDuringUpload, (Steps { false, false, false, false, false }));
    EXPECT_GE (progressSeen, norvik::UpgradeState::preparationShare);  // the upload's share
    // Below 1.0: the sighting came before the upload finished.
    EXPECT_LT (progressSeen, 1.0);
}

TEST (WizardRecovery, ConnectRecoversADeviceWaitingInItsLoader)
{
    // The device starts in its loader, and the products queue answers the product chooser with 94.
    Wizard w ({}, false, true);
    w.questions.products = { 94 };
    w.questions.files = { w.firmware ("kelvo_pro_x_v7.bin", 1700) };

    // With the device in its loader, Connect alone runs the recovery through to a finished upload.
    w.click (1);

    // The loader is the only port: the offer comes before any port chooser, and the write is
    // confirmed as in any upgrade.
    EXPECT_EQ (w.questions.okCancelTitles, (juce::StringArray { "Firmware Upgrade", "Write Firmware" }));
    EXPECT_TRUE (w.questions.portQuestions.isEmpty());
    // Every product of the catalogue, but not "Unknown", which no device is.
    EXPECT_EQ (w.questions.offeredProducts.size(), norvik::Product::allKnownIds().size() - 1);
    EXPECT_TRUE (w.questions.offeredProducts.contains (94));
    EXPECT_FALSE (w.questions.offeredProducts.contains ((int) norvik::Product::Unknown));
    // The preselection is the product the wizard was launched for.
    EXPECT_EQ (w.questions.preselectedProduct, 94);
    // The recovery asks for the image once.
    EXPECT_EQ (w.questions.fileQuestions, 1);

    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].title, "Firmware Upgrade Success");
    EXPECT_EQ (assembledIn (w.folder), padded (w.image));

    EXPECT_TRUE (w.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
    // Back in normal mode the device shows only its normal input port; the loader port is gone.
    EXPECT_EQ (w.device->getInputNames(), juce::StringArray { "Kelvo Pro X" });

    EXPECT_EQ (w.wizard->getTitle(), "Firmware Upgrade: KelvoPro X");
    EXPECT_EQ (w.enabled(), (Steps { true, false, false, false, false }));
    EXPECT_FALSE (w.button ("tryAgain").isVisible());
    // Recovery ends in the same Done state as a normal upgrade.
    EXPECT_EQ (w.stateLine(), "Done: the KelvoPro X restarted with firmware version 7 (kelvo_pro_x_v7.bin).");
}

struct DeclinedRecovery
{
    const char* name;
    bool startsInLoader;
    std::vector<juce::String> ports;   // answers of the port chooser
    // The answer to every OK/Cancel question; false declines the offer.
    bool okCancelAnswer;
    // Answers for the product chooser in order; std::nullopt cancels it.
    std::vector<std::optional<int>> products;
    // How many times a file must have been asked for.
    int fileQuestions;
    // The state line expected after the recovery is turned down.
    const char* line;
};

TEST (WizardRecovery, ARecoveryTurnedDownLeavesTheDeviceAndTheWizardAsTheyWere)
{
    // In the first case the device runs normally, yet choosing a port named like the loader, in
    // other letter case and with a number after it, brings the same offer.
    const DeclinedRecovery cases[] {
        // Picked in the port chooser: the same offer as for a loader found alone.
        { "AlreadyInUpgradeMode", false, { "Norvik FIRMWARE Upgrade 2" }, false, {}, 0,
          "A device waits in its firmware loader on 'Norvik FIRMWARE Upgrade 2'." },
        { "OfferCancelled", true, {}, false, {}, 0, "A device waits in its firmware loader on 'Norvik firmware upgrade'." },
        { "ProductChooserCancelled", true, {}, true, { std::nullopt }, 0,
          "A device waits in its firmware loader on 'Norvik firmware upgrade'." },
        { "FileChooserCancelled", true, {}, true, { 94 }, 1,
          "A device waits in its firmware loader on 'Norvik firmware upgrade'." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Wizard w ({}, false, c.startsInLoader);
        for (const auto& port : c.ports)
            w.questions.ports.push_back (port);
        // Declining the first OK/Cancel, the offer, ends the recovery before anything else is
        // asked.
        w.questions.okCancelAnswer = c.okCancelAnswer;
        for (const auto& product : c.products)
            w.questions.products.push_back (product);

        w.click (1);

        // Only the offer was asked; no write confirmation follows a declined recovery.
        EXPECT_EQ (w.questions.okCancelTitles, juce::StringArray { "Firmware Upgrade" });
        EXPECT_EQ (w.questions.portQuestions.size(), c.startsInLoader ? 0 : 1);
        // The product chooser is shown only in the cases that script a product answer.
        EXPECT_EQ (w.questions.offeredProducts.isEmpty(), c.products.empty());
        EXPECT_EQ (w.questions.fileQuestions, c.fileQuestions);
        EXPECT_TRUE (w.questions.alerts.empty());

        EXPECT_EQ (w.enabled(), (Steps { true, false, false, false, false }));
        EXPECT_FALSE (w.button ("tryAgain").isVisible());
        EXPECT_EQ (w.stateLine(), juce::String (c.line));
        // The device stays in the mode it started in.
        EXPECT_EQ (w.device->getProduct().getMode(),
                   c.startsInLoader ? tesk::SimulatedProduct::Mode::loader : tesk::SimulatedProduct::Mode::normal);
        // Nothing was written: the assembled file is empty.
        EXPECT_EQ (assembledIn (w.folder).getSize(), 0u);
    }
}

TEST (WizardRecovery, TryAgainRepeatsAFailedUploadOnTheSameLoader)
{
    // silent-block=3 leaves the fourth block unanswered: 2100 bytes make five blocks of 512, the
    // last holding 52 bytes, and the state line counts blocks from 1, so the fault's 3 shows as
    // block 4 of 5.
    Wizard w ("silent-block=3");
    w.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    w.questions.files = { w.firmware ("kelvo_pro_x_v7.bin", 2100) };  // five blocks

    for (int step = 1; step <= 5; ++step)
        w.click (step);

    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].title, "Firmware Upgrade Error");
    EXPECT_EQ (firstParagraph (w.questions.alerts[0].text), "Could not write new firmware");
    // A failed upload with the device still in its loader shows Try again, enabled.
    EXPECT_TRUE (w.button ("tryAgain").isVisible());
    EXPECT_TRUE (w.button ("tryAgain").isEnabled());
    EXPECT_EQ (w.stateLine(), "The device stopped answering at block 4 of 5. It is still in its firmware loader: check "
                              "the cable, then press \"Try again\".");
    EXPECT_EQ (w.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);

    // Try again reruns the upload against the same loader and the same image, and this second
    // attempt succeeds.
    w.button ("tryAgain").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    ASSERT_EQ (w.questions.alerts.size(), 2u);
    EXPECT_EQ (w.questions.alerts[1].title, "Firmware Upgrade Success");
    EXPECT_EQ (assembledIn (w.folder), padded (w.image));
    EXPECT_EQ (w.questions.portQuestions.size(), 2);  // the same port again, not asked anew
    // The file chosen in step 4 is reused, so no second file question is asked.
    EXPECT_EQ (w.questions.fileQuestions, 1);
    EXPECT_FALSE (w.button ("tryAgain").isVisible());
    EXPECT_EQ (w.stateLine(), "Done: the KelvoPro X restarted with firmware version 7 (kelvo_pro_x_v7.bin).");
    EXPECT_TRUE (w.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
}

TEST (WizardRecovery, ARefusedFileIsNeverWrittenAndTryAgainAsksForAnother)
{
    Wizard w;
    w.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    // The first file is empty and is refused in step 4; the second, 1300 bytes, answers the file
    // question that Try again asks.
    w.questions.files = { writeFile (w.folder, "kelvo_pro_x_v7.bin", {}), w.firmware ("kelvo_pro_x_v8.bin", 1300) };

    for (int step = 1; step <= 4; ++step)
        w.click (step);

    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].title, "Load File");
    EXPECT_EQ (w.stateLine(), "kelvo_pro_x_v7.bin is empty: it holds no firmware. Choose another file. The KelvoPro X "
                              "still waits in its firmware loader.");
    // A refused file leaves Upgrade disabled; Activate and the file step stay open for another
    // choice.
    EXPECT_EQ (w.enabled(), (Steps { false, false, true, true, false }));  // no Upgrade for a refused file
    ASSERT_TRUE (w.button ("tryAgain").isVisible());

    // Here Try again asks for a file, confirms the write and uploads, all within one click.
    w.button ("tryAgain").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    EXPECT_EQ (w.questions.fileQuestions, 2);
    EXPECT_EQ (w.questions.okCancelTexts,
               juce::StringArray { "Write kelvo_pro_x_v8.bin (1.3 kB, version 8) to the KelvoPro X on 'Kelvo Pro X'?" });
    ASSERT_EQ (w.questions.alerts.size(), 2u);
    EXPECT_EQ (w.questions.alerts[1].title, "Firmware Upgrade Success");
    EXPECT_EQ (assembledIn (w.folder), padded (w.image));
    EXPECT_EQ (w.stateLine(), "Done: the KelvoPro X restarted with firmware version 8 (kelvo_pro_x_v8.bin).");
    EXPECT_FALSE (w.button ("tryAgain").isVisible());
}

TEST (Wizard, TestAndManualModeKeysAndAbout)
{
    Wizard w ({}, true);

    // M switches to manual mode: the title gains a marker, but the button texts keep their online
    // words.
    w.wizard->keyPressed (juce::KeyPress ('M'));
    EXPECT_EQ (w.wizard->getTitle(), "Firmware Upgrade [M]");
    EXPECT_EQ (w.button ("step4").getButtonText(), "Select Version");  // the texts stay

    // T turns on test mode, and the title then ends in a full stop.
    w.wizard->keyPressed (juce::KeyPress ('T'));
    EXPECT_TRUE (w.wizard->getSession().getOptions().testMode);
    EXPECT_EQ (w.wizard->getTitle(), "Firmware Upgrade.");

    // Test mode: an unknown device is taken for the launch product.
    w.questions.ports = { juce::String ("Some Other Device") };
    w.click (1);
    EXPECT_EQ (w.wizard->getTitle(), "Firmware Upgrade: KelvoPro X");
    EXPECT_EQ (w.enabled(), (Steps { true, true, false, false, false }));
    // Connect restores the mode the wizard was launched with, online here.
    EXPECT_TRUE (w.wizard->getSession().isOnlineMode());  // Connect restored the launch mode

    // F1 shows the about text as a plain alert whose title carries the whole text.
    w.wizard->keyPressed (juce::KeyPress (juce::KeyPress::F1Key));
    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].kind, norvik::AlertKind::plain);
    EXPECT_EQ (w.questions.alerts[0].title, "\n \nNorvik Firmware Upgrader\n\nV1.19  Build 58");
}

TEST (Wizard, ManualModeReadsTheFileChosenInStepFour)
{
    Wizard w ({}, true);
    ::setenv ("TESK_FIRMWARE_SERVER", "https://127.0.0.1:9/", 1);  // unused in manual mode
    w.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };

    w.click (1);  // restores online mode...
    w.wizard->keyPressed (juce::KeyPress ('M'));  // ...so manual mode is chosen again
    // The file answer is scripted after Connect, before step 4 asks for it.
    w.questions.files = { w.firmware ("kelvo_pro_x_v9.bin") };
    w.click (2);
    w.click (3);
    w.click (4);
    ::unsetenv ("TESK_FIRMWARE_SERVER");

    // Step 4 asked for a file once, as manual mode does.
    EXPECT_EQ (w.questions.fileQuestions, 1);
    EXPECT_EQ (w.wizard->getSession().getLastFetchResult().wasOk(), true);  // nothing was fetched
    // The file was loaded, so Upgrade is enabled as after a normal step 4.
    EXPECT_EQ (w.enabled(), (Steps { false, false, true, true, true }));
}

TEST (Wizard, UpdateDeviceNameShowsHowToRefreshTheName)
{
    Wizard w;
    w.button ("updateDeviceName").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    ASSERT_EQ (w.questions.alerts.size(), 1u);
    EXPECT_EQ (w.questions.alerts[0].kind, norvik::AlertKind::plain);
    EXPECT_EQ (w.questions.alerts[0].title, "");
    // The alert gives steps for refreshing the name in Audio MIDI Setup; only its start and end
    // are checked.
    EXPECT_TRUE (w.questions.alerts[0].text.startsWith ("After \"Audio MIDI Setup\" opened.\n\n1. Check \"Show MIDI Window\""));
    EXPECT_TRUE (w.questions.alerts[0].text.endsWith ("will be refreshed!"));
    // The button stays available after its alert.
    EXPECT_TRUE (w.button ("updateDeviceName").isEnabled());
}

TEST (Wizard, ClosingTheWizardRestartsADeviceInItsLoader)
{
    Wizard w;
    w.questions.ports = { juce::String ("Kelvo Pro X"), juce::String (loaderPort) };
    w.click (1);
    w.click (2);
    w.click (3);
    // After step 3 the simulated device waits in its loader.
    ASSERT_EQ (w.device->getProduct().getMode(), tesk::SimulatedProduct::Mode::loader);

    // Destroying the wizard while the device waits in its loader sends the device back to normal
    // mode, which is waited for up to 2000 ms.
    w.wizard.reset();

    EXPECT_TRUE (w.device->getProduct().waitForMode (tesk::SimulatedProduct::Mode::normal, 2000));
}

TEST (WizardChoosers, DeviceChooserListsInputPortsAndLaysOutItsButtons)
{
    // A device whose only port is named for product 112's model; the chooser preselects that port
    // and derives product 112 from it.
    auto device = makeDevice ({}, "Keyra 4S");
    norvik::DeviceSelectComponent chooser (*device);

    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_EQ (chooser.getLastSelectedDevice(), "Keyra 4S");
    EXPECT_EQ ((int) chooser.getSelectedProduct(), 112);
    EXPECT_EQ (chooser.findChildWithID ("device")->getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.findChildWithID ("cancel")->getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.findChildWithID ("ok")->getBounds(), juce::Rectangle<int> (90, 160, 100, 30));

    {
        // A port source with no ports at all gives no selection and an unknown product.
        tesk::test::NoMidiPorts none;

        norvik::DeviceSelectComponent empty (none);
        EXPECT_EQ (empty.getLastSelectedDevice(), "");
        EXPECT_TRUE (empty.getSelectedProduct().isUnknown());
    }
}

TEST (WizardChoosers, ProductChooserListsNamesAndStartsAtThePreselectedProduct)
{
    struct Case
    {
        const char* name;
        juce::Array<int> ids;
        int preselected;
        juce::StringArray names;
        int selected;
    };

    // A preselection missing from the list falls back to the first listed id; Unknown is left out
    // of the list and counts as no preselection, so the first remaining id is selected.
    const Case cases[] {
        { "Preselected", { 79, 94, 112 }, 94, { "KelvoPro", "KelvoPro X", "Keyra 4S" }, 94 },
        { "NotListed", { 112, 79 }, 94, { "Keyra 4S", "KelvoPro" }, 112 },
        { "UnknownIsNoAnswer", { 94, norvik::Product::Unknown }, norvik::Product::Unknown, { "KelvoPro X" }, 94 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        norvik::ProductSelectComponent chooser (c.ids, c.preselected);
        auto* box = dynamic_cast<juce::ComboBox*> (chooser.findChildWithID ("product"));
        ASSERT_NE (box, nullptr);

        juce::StringArray listed;
        for (int i = 0; i < box->getNumItems(); ++i)
            listed.add (box->getItemText (i));
        EXPECT_EQ (listed, c.names);
        EXPECT_EQ (chooser.getSelectedProductId(), c.selected);
        // The box shows the selected product's catalogue name.
        EXPECT_EQ (box->getText(), norvik::Product::getName (c.selected));

        box->setSelectedItemIndex (0);
        // Picking the first item changes the reported id to the first of the given ids.
        EXPECT_EQ (chooser.getSelectedProductId(), c.ids[0]);
    }

    // Laid out as the port chooser is.
    norvik::ProductSelectComponent chooser (norvik::Product::allKnownIds(), 94);
    // The same 300 by 200 layout as the device chooser, with the box and the buttons in the same
    // places.
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_EQ (chooser.findChildWithID ("product")->getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.findChildWithID ("cancel")->getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.findChildWithID ("ok")->getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (chooser.getSelectedProductId(), 94);
}

TEST (WizardChoosers, VersionChooserShowsEachEntryAndItsAddress)
{
    ::setenv ("TESK_FIRMWARE_SERVER", "https://firmware.test.invalid/base/", 1);

    // Each child is one firmware entry: product id, display name, version and a path relative to
    // the server base.
    juce::ValueTree list ("firmwares");
    for (const auto* text : { "<f pid=\"94\" name=\"KelvoPro X\" version=\"3.0\" fw=\"a/x_3.0.bin\"/>",
                              "<f pid=\"94\" version=\"3.1\"/>" })
        list.appendChild (juce::ValueTree::fromXml (text), nullptr);

    norvik::FirmwareSelectComponent chooser (list);
    auto* box = dynamic_cast<juce::ComboBox*> (chooser.findChildWithID ("version"));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getNumItems(), 2);
    // Item texts read name, space, v and version; the second entry has no name, so its text starts
    // with the space.
    EXPECT_EQ (box->getItemText (0), "KelvoPro X v3.0");
    EXPECT_EQ (box->getItemText (1), " v3.1");
    // Item ids count from 1 in list order, and the first entry is selected at start.
    EXPECT_EQ (box->getItemId (1), 2);
    EXPECT_EQ (box->getSelectedId(), 1);
    // The download URL is the server base from the environment with the entry's fw path appended.
    EXPECT_EQ (chooser.getDownloadUrl().toString (false), "https://firmware.test.invalid/base/a/x_3.0.bin");

    box->setSelectedId (2);
    EXPECT_EQ (chooser.getDownloadUrl().toString (false), "https://firmware.test.invalid/base/");  // no "fw": the base itself

    ::unsetenv ("TESK_FIRMWARE_SERVER");
}
}
