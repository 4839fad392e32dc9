#include "app/Main.h"

#include "app/DisplayCheck.h"
#include "platform/OutsideText.h"
#include "platform/TextLocale.h"

#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "core/ProjectInfo.h"
#include "simulator/SimulatedMidiPorts.h"

#include <iostream>

namespace
{
    /** The map files among a start's arguments, as absolute paths: a second start hands them to
        the running editor, whose working folder may be another. An argument counts when it
        names an existing file or ends in ".tesk"; options and other words are left alone. Each
        argument is a name as it stands, whatever characters it holds. */
    juce::StringArray mapFilesIn (const juce::StringArray& arguments)
    {
        juce::StringArray files;

        for (const auto& argument : arguments)
        {
            if (argument.isEmpty() || argument.startsWithChar ('-'))
                continue;

            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argument);
            if (file.existsAsFile() || file.hasFileExtension ("tesk"))
                files.add (file.getFullPathName());
        }

        return files;
    }
}

const juce::String KelvoProXApplication::getApplicationName() { return ProjectInfo::applicationName; }
const juce::String KelvoProXApplication::getApplicationVersion() { return ProjectInfo::versionString; }

void KelvoProXApplication::initialise (const juce::String&)
{
    if (const auto display = checkDisplayConnected(); display.failed())
    {
        std::cerr << ProjectInfo::projectName << ": " << display.getErrorMessage() << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // The arguments one by one: the framework's single line loses where a name with blanks
    // and quotes in it begins and ends.
    const auto files = mapFilesIn (getCommandLineParameterArray());

    if (handOverToRunningInstance (files))
    {
        quit();
        return;
    }

    initializeApplication();

    // One look for the panel and every dialog, alert and file chooser it opens.
    lookAndFeel = std::make_unique<EditorLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    mainWindow = std::make_unique<MainWindow> (ProjectInfo::nameAndVersion, *core);
    openHandedOverFiles (files);
}

void KelvoProXApplication::initializeApplication()
{
    ports = tesk::choosePortSystem (Messages::powerOnTransfer);

    // A first listing wakes the MIDI service up; the lists themselves are not needed yet.
    ports->getInputNames();
    ports->getOutputNames();

    core = std::make_unique<KelvoProX> (*ports);
    core->restoreSettings();
}

void KelvoProXApplication::shutdown()
{
    mainWindow.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
    core.reset();   // writes the settings
    ports.reset();
    singleInstance.reset();
}

void KelvoProXApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    // The framework's hand-over (macOS, Windows) gives one line with the names quoted.
    juce::StringArray files;
    for (const auto& token : juce::StringArray::fromTokens (commandLine, true))
        files.add (token.unquoted());

    openHandedOverFiles (mapFilesIn (files));
}

void KelvoProXApplication::openHandedOverFiles (const juce::StringArray& files)
{
    if (mainWindow == nullptr)
        return;

    mainWindow->toFront (true);

    for (const auto& file : files)
        mainWindow->openHandedOverFile (juce::File (file));
}

void KelvoProXApplication::systemRequestedQuit() { quit(); }

bool KelvoProXApplication::handOverToRunningInstance (const juce::StringArray& files)
{
    if (! tesk::SingleInstance::isImplementedHere())
        return sendCommandLineToPreexistingInstance();

    singleInstance = std::make_unique<tesk::SingleInstance> (getApplicationName());

    // The second start made its files' paths absolute before handing them over.
    const auto handOver = singleInstance->handOverToRunningInstance (files, [this] (const juce::StringArray& handed)
    {
        openHandedOverFiles (handed);
    });

    if (handOver.outcome == tesk::SingleInstance::Outcome::notAnswered)
    {
        std::cerr << ProjectInfo::projectName << ": " << handOver.problem
                  << (files.isEmpty() ? "" : "; the files were not opened") << std::endl;
        setApplicationReturnValue (1);
    }

    return handOver.outcome != tesk::SingleInstance::Outcome::primary;
}

JUCE_CREATE_APPLICATION_DEFINE (KelvoProXApplication)

// The framework's entry point, with two checks in front of it: its reader of the command line
// trusts that the arguments are UTF-8, and without a display its window code crashes rather than
// saying what is missing (whether the display named answers is seen once the framework has
// connected to it, in initialise).
extern "C" int main (int argc, char* argv[])
{
    const auto arguments = tesk::OutsideText::processArguments (argc, argv);
    std::vector<const char*> utf8Arguments;
    for (const auto& argument : arguments)
        utf8Arguments.push_back (argument.c_str());

    for (const auto& check : { tesk::OutsideText::checkProcessInput ((int) utf8Arguments.size(), utf8Arguments.data()),
                               checkDisplayVariable() })
    {
        if (check.failed())
        {
            std::cerr << ProjectInfo::projectName << ": " << check.getErrorMessage() << std::endl;
            return 1;
        }
    }

    tesk::useUtf8ForCharacters();

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;

   #if JUCE_WINDOWS
    // The framework reads the wide command line itself on Windows.
    return juce::JUCEApplicationBase::main();
   #else
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
   #endif
}
