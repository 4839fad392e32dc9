#include "app/Main.h"

#include "app/DisplayCheck.h"
#include "platform/OutsideText.h"

#include "core/KelvoProX.h"
#include "platform/MidiPorts.h"
#include "core/ProjectInfo.h"

#include <iostream>

const juce::String KelvoProXApplication::getApplicationName() { return ProjectInfo::applicationName; }
const juce::String KelvoProXApplication::getApplicationVersion() { return ProjectInfo::versionString; }

void KelvoProXApplication::initialise (const juce::String& commandLine)
{
    if (handOverToRunningInstance (commandLine))
    {
        quit();
        return;
    }

    initializeApplication();

    // One look for the panel and every dialog, alert and file chooser it opens.
    lookAndFeel = std::make_unique<EditorLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    mainWindow = std::make_unique<MainWindow> (ProjectInfo::nameAndVersion);
}

void KelvoProXApplication::initializeApplication()
{
    // A first listing wakes the MIDI service up; the lists themselves are not needed yet.
    auto& ports = tesk::MidiPortSystem::get();
    ports.getInputNames();
    ports.getOutputNames();

    if (auto* core = KelvoProX::getInstance())
        core->restoreSettings();
}

void KelvoProXApplication::shutdown()
{
    mainWindow.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
    KelvoProX::deleteInstance();
    singleInstance.reset();
}

void KelvoProXApplication::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow != nullptr)
        mainWindow->toFront (true);
}

void KelvoProXApplication::systemRequestedQuit() { quit(); }

bool KelvoProXApplication::handOverToRunningInstance (const juce::String& commandLine)
{
    if (! tesk::SingleInstance::isImplementedHere())
        return sendCommandLineToPreexistingInstance();

    singleInstance = std::make_unique<tesk::SingleInstance> (getApplicationName());
    return singleInstance->handOverToRunningInstance (commandLine, [this] (const juce::String& line)
    {
        anotherInstanceStarted (line);
    });
}

JUCE_CREATE_APPLICATION_DEFINE (KelvoProXApplication)

// The framework's entry point, with two checks in front of it: its reader of the command line
// trusts that the arguments are UTF-8, and without a display its window code crashes rather than
// saying what is missing.
extern "C" int main (int argc, char* argv[])
{
    for (const auto& check : { tesk::OutsideText::checkProcessInput (argc, argv), checkGraphicalDisplay() })
    {
        if (check.failed())
        {
            std::cerr << ProjectInfo::projectName << ": " << check.getErrorMessage() << std::endl;
            return 1;
        }
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
