#pragma once

#include <gtest/gtest.h>

#include "simulator/SimulatedMidiPorts.h"
#include "norvik_firmware/UpgradeSeam.h"
#include "norvik_firmware/UpgradeHelpers.h"
#include "norvik_firmware/UpgradeOptions.h"
#include "norvik_firmware/UploadHost.h"
#include "norvik_firmware/MidiInputHandler.h"

#include <deque>
#include <functional>

namespace firmware_test
{

/** Records what an upload reports. */
struct RecordingHost final : public norvik::UploadHost
{
    explicit RecordingHost (int id = 94) : productId (id) {}

    void setPartialProgress (int done, int total) override { progress.push_back ({ done, total }); }
    void uploadPhaseChanged (norvik::UploadPhase phase) override { headings.add (norvik::UpgradeHelpers::headingFor (phase)); }
    void blockWritten (int done, int total) override { blocks.push_back ({ done, total }); }
    int getProductId() const override { return productId; }
    bool isUploadCancelled() const override { return cancelAfterProgressReports >= 0 && (int) progress.size() >= cancelAfterProgressReports; }

    int productId;
    int cancelAfterProgressReports = -1;
    std::vector<std::pair<int, int>> progress, blocks;
    juce::StringArray headings;
};

/** Answers an upgrade's questions from a script and records its alerts, and (when stateLine is
    given) what the state line said while each question was open. */
struct ScriptedQuestions final : public norvik::UpgradeQuestions
{
    std::optional<juce::String> choosePort (PortPurpose purpose) override
    {
        portQuestions.add (purpose == PortPurpose::device ? "device" : "loader");
        noteStateLine ("port");
        return next (ports);
    }

    std::optional<int> chooseVersion (const juce::ValueTree& firmwares) override
    {
        offeredFirmwares = firmwares.createCopy();
        noteStateLine ("version");
        return next (versions);
    }

    std::optional<juce::File> chooseFile (const juce::File& startingAt) override
    {
        fileChooserStart = startingAt;
        ++fileQuestions;
        noteStateLine ("file");
        return next (files);
    }

    void showAlert (norvik::AlertKind kind, const juce::String& title, const juce::String& text) override
    {
        alerts.push_back ({ kind, title, text });
        noteStateLine ("alert " + title);
    }

    bool askOkCancel (const juce::String& title, const juce::String& text) override
    {
        okCancelTitles.add (title);
        okCancelTexts.add (text);
        noteStateLine (title);

        if (okCancelAnswers.empty())
            return okCancelAnswer;

        const bool answer = okCancelAnswers.front();
        okCancelAnswers.pop_front();
        return answer;
    }

    std::optional<int> chooseProduct (const juce::Array<int>& ids, int preselected) override
    {
        offeredProducts = ids;
        preselectedProduct = preselected;
        noteStateLine ("product");
        return next (products);
    }

    void noteStateLine (const juce::String& question)
    {
        if (stateLine != nullptr)
            linesAtQuestions.add (question + ": " + stateLine());
    }

    template <typename T>
    static std::optional<T> next (std::deque<std::optional<T>>& queue)
    {
        if (queue.empty())
            return std::nullopt;

        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }

    struct Alert
    {
        norvik::AlertKind kind;
        juce::String title, text;
    };

    std::deque<std::optional<juce::String>> ports;
    std::deque<std::optional<int>> versions;
    std::deque<std::optional<juce::File>> files;
    std::deque<std::optional<int>> products;
    juce::Array<int> offeredProducts;
    int preselectedProduct = 0;
    bool okCancelAnswer = true;
    std::deque<bool> okCancelAnswers;   // answered first, then okCancelAnswer
    std::function<juce::String()> stateLine;

    juce::StringArray portQuestions, okCancelTitles, okCancelTexts, linesAtQuestions;
    juce::ValueTree offeredFirmwares;
    juce::File fileChooserStart;
    int fileQuestions = 0;
    std::vector<Alert> alerts;
};

/** Records what an upgrade shows; with stateLine, progress and progressText given, every state
    line (each once in a row), every value of the bar and every label it had. */
struct RecordingView final : public norvik::UpgradeView
{
    void setWindowTitle (const juce::String& title) override { titles.add (title); }

    void upgradeStateChanged() override
    {
        ++stateChanges;

        if (stateLine != nullptr && (lines.isEmpty() || lines.strings.getLast() != stateLine()))
            lines.add (stateLine());

        if (progress != nullptr)
            bar.push_back (progress());

        if (progressText != nullptr && (barTexts.isEmpty() || barTexts.strings.getLast() != progressText()))
            barTexts.add (progressText());
    }

    void waitingForPorts (int pass) override { passes.push_back (pass); }
    void uploadPhaseChanged (norvik::UploadPhase phase) override { headings.add (norvik::UpgradeHelpers::headingFor (phase)); }
    void blockWritten (int, int) override {}
    void uploadFinished (const juce::Result&) override { headings.add (norvik::UpgradeHelpers::restingHeading); }

    juce::StringArray titles, headings;
    std::vector<int> passes;
    int stateChanges = 0;

    std::function<juce::String()> stateLine, progressText;
    std::function<double()> progress;
    juce::StringArray lines, barTexts;
    std::vector<double> bar;
};

/** Ticks of 2 ms that still dispatch messages: a loader that never answers is given up in
    about half a second, while one that answers is heard as it would be. */
struct ShortTicks final : public norvik::UploadClock
{
    void tick (int) override { juce::MessageManager::getInstance()->runDispatchLoopUntil (2); }
};

/** Options with the steps' pauses cut short: still longer than the device's restart. */
inline norvik::UpgradeOptions shortOptions (bool testMode = false)
{
    norvik::UpgradeOptions options;
    options.testMode = testMode;
    auto& p = options.pauses;
    p.afterRequestMs = 400;
    p.beforeActivateMs = p.afterUploadMs = p.afterSuccessMs = p.beforeUnprotectMs = p.afterUploadEndMs = 10;
    p.noInputPassMs = 100;
    return options;
}

/** A simulated product of its own for one test, configured as TESK_SIM_* would. */
inline std::unique_ptr<tesk::SimulatedMidiPorts> makeDevice (const juce::String& faults = {},
                                                             const juce::String& name = "Kelvo Pro X",
                                                             int upgradeId = 94,
                                                             const juce::File& firmwareOut = {},
                                                             const juce::File& log = {},
                                                             bool startsInLoader = false)
{
    tesk::SimulatedProduct::Config config;
    config.startsInLoader = startsInLoader;
    config.deviceName = name;
    config.upgradeId = upgradeId;
    config.firmwareOut = firmwareOut;
    config.log = log;
    juce::StringArray problems;
    config.faults = tesk::SimulatedFaults::parse (faults, &problems);
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString (",");
    return std::make_unique<tesk::SimulatedMidiPorts> (config);
}

/** Bytes that differ from block to block, so a block sent twice or out of order shows. */
inline juce::MemoryBlock makeImage (size_t size, int seed = 1)
{
    juce::MemoryBlock image (size);
    juce::Random random (seed);
    for (size_t i = 0; i < size; ++i)
        image[i] = (char) random.nextInt (256);
    return image;
}

inline juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = folder.getChildFile (name);

    // The framework deletes a file it is asked to replace with nothing.
    if (bytes.getSize() == 0)
        file.deleteFile() && file.create();
    else
        file.replaceWithData (bytes.getData(), bytes.getSize());

    return file;
}

/** The image as the loader stores it: padded with zero bytes to whole blocks. */
inline juce::MemoryBlock padded (const juce::MemoryBlock& image)
{
    auto result = image;
    const auto blocks = (image.getSize() + 511) / 512;
    result.setSize (blocks * 512, true);
    return result;
}

/** What a simulated loader wrote to its firmware-out file in a test's folder. */
inline juce::MemoryBlock assembledIn (const juce::File& folder)
{
    juce::MemoryBlock bytes;
    folder.getChildFile ("assembled.bin").loadFileAsData (bytes);
    return bytes;
}

inline double secondsSince (double startMs) { return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0; }

} // namespace firmware_test
