#pragma once

#include "ambient/EditorBase.h"
#include "qv/layout/Layout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace effect_layout
{
    // An editor made from a layout description: one live control per parameter placed in the
    // layout, placed again from the solved layout on every resize, section panels and captions
    // painted from it, and the visibility rules applied 30 times a second.
    class Editor : public ambient::EditorBase, public qv::layout::Editor, private juce::Timer
    {
    public:
        // Solves the layout description and makes the controls; a derived editor sizes the window
        // and starts the refresh. `labelOverrides` maps parameter ids to captions that differ from
        // their names.
        Editor (ambient::BaseProcessor& processor, qv::layout::Spec description,
                const std::map<juce::String, juce::String>& labelOverrides);
        ~Editor() override;

        // The control placed at `name`, or null.
        juce::Component* findControl (const juce::String& name) const;

        const qv::layout::Result& getLayoutResult() const override { return result; }

        void layoutContent (juce::Rectangle<int> content) override;
        void paintCachedContent (juce::Graphics& g, juce::Rectangle<int> content) override;

        // Called on every refresh, for rules such as hiding controls. A control's caption hides
        // with it.
        virtual void refreshControls() {}

    protected:
        // Adds an owned component under a placement name, as the controls made from the layout are.
        void addPlacedComponent (std::unique_ptr<juce::Component> component, const juce::String& name);

        // Starts the 33 ms refresh, and every poll of the window's parts again in the same instant.
        void startRefreshing();
        static constexpr int refreshMilliseconds = 33;

        // Puts each section's controls and dice into a group named by the section's title, for
        // screen readers and the Tab order; call once the section dice exist.
        void groupSections();

        qv::layout::Result result;
        std::function<bool (const qv::layout::SubHeader&)> subHeaderActive;
        std::vector<std::unique_ptr<juce::Component>> ownedControls;
        std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> attachments;
        std::map<juce::String, juce::Component*> components;
        std::vector<std::unique_ptr<juce::Component>> sectionGroups;

    private:
        void timerCallback() override;

        // Whether each caption's control is shown, in the order of the layout's labels.
        std::vector<bool> shownCaptions() const;

        // The control under each caption of the layout (by index), empty for none: a caption
        // goes with its control, so it is not drawn while the control is hidden.
        std::vector<juce::String> captionOwners;
        std::unique_ptr<juce::Component> makeControl (const qv::layout::Placement& placement,
                                                      juce::RangedAudioParameter& parameter,
                                                      const juce::String& caption);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
    };
}
