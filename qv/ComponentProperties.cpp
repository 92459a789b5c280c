/*
 * Finds out whether a component lies on a dark band by climbing from it through its parents, and
 * turns text in capitals into title case word by word.
 */
#include "ComponentProperties.h"

namespace qv
{
    bool isOnDark (const juce::Component& component)
    {
        int offset = 0;
        for (auto* k = &component; k != nullptr; k = k->getParentComponent())
        {
            const auto& properties = k->getProperties();
            if (properties.contains (props::onDark))
                return (bool) properties[props::onDark];

            // Here offset is the component's top measured inside k. With a dark top of 40, a
            // component 30 high at offset 11 still passes, as 41 >= 41; the added 1 tolerates one
            // pixel of overhang.
            if (k != &component && properties.contains (props::darkTop))
                return (int) properties[props::darkTop] + 1 >= offset + component.getHeight();

            offset += k->getY();
        }
        return false;
    }

    // "LFO RATE 2" becomes "LFO Rate 2": the whole text is lowered first, then each word that
    // starts with a letter is raised in full or by its first letter.
    juce::String displayCase (const juce::String& text)
    {
        if (text.isEmpty() || text != text.toUpperCase())
            return text;

        static const juce::StringArray abbreviations { "lfo", "lp", "hp", "bp", "fx", "daw", "bpm", "adsr" };

        juce::StringArray words;
        words.addTokens (text.toLowerCase(), " ", {});

        for (auto& word : words)
        {
            if (word.isEmpty() || ! juce::CharacterFunctions::isLetter (word[0]))
                continue;
            if (abbreviations.contains (word))
                word = word.toUpperCase();
            else
                word = word.substring (0, 1).toUpperCase() + word.substring (1);
        }
        return words.joinIntoString (" ");
    }
}
