// The Standalone application: JUCE's own plug-in window, titled with the version so a musician can
// tell which release is running. Everything else (settings file, audio set-up, state) is as in
// JUCE's default standalone application.

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
// JUCE's window header expects the modules above to be included before it.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    class VexilStandaloneApp final : public juce::JUCEApplication
    {
    public:
        VexilStandaloneApp()
        {
            juce::PropertiesFile::Options options;
            // The settings keep the plug-in's name, not the titled one, so they survive an update.
            options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
            options.filenameSuffix = ".settings";
            options.osxLibrarySubFolder = "Application Support";
           #if JUCE_LINUX || JUCE_BSD
            options.folderName = "~/.config";
           #endif
            properties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            const auto background = juce::LookAndFeel::getDefaultLookAndFeel()
                                        .findColour (juce::ResizableWindow::backgroundColourId);
            window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName() + " " + getApplicationVersion(),
                                                                     background, properties.getUserSettings(),
                                                                     false);
            window->setVisible (true);
        }

        void shutdown() override
        {
            window = nullptr;
            properties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->pluginHolder->savePluginState();

            // A modal dialog still open (the audio settings) is closed first, then quitting is asked again.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100, []
                {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            }
            else
            {
                quit();
            }
        }

    private:
        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new VexilStandaloneApp(); }
