// Finding the normalised value that shows a text a user typed (--set Rate=4Hz), in the core's own
// display where the core can be asked (the plug-in shows a value by the scanned text of the step at
// or below it, which need not be what the core shows for the value). Texts are compared without
// regard to case or spaces ("4 hz" is "4Hz"). A text the 101 values 0.00 … 1.00 show stands for the
// first of them that shows it. A number with the parameter's unit, however written, likewise; one
// none of them shows is searched between the two whose numbers enclose it: bisection finds the
// stretch of values that shows it, and the middle of that stretch is taken. A text no value shows
// gets the nearest texts: by number for numbers, else by edit distance.
#pragma once

#include "aax_support/acf/AAX_IACFEffectParameters.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace aaxtool
{

// Lower case (ASCII), without white space.
std::string normalisedText(const std::string& text);

// A text read as a number and a unit: "+4.0 dB" is 4 and "db"; nothing when it does not start with a
// number. The unit is normalised.
struct NumberText
{
    double number = 0.0;
    std::string unit;
};
std::optional<NumberText> numberText(const std::string& text);

struct TextMatch
{
    std::optional<double> value;      // the normalised value that shows the text
    std::vector<std::string> nearest; // when none does: the texts nearest to it
};

// What a value shows: its text with the unit, and without.
struct ShownText
{
    std::string withUnit;
    std::string bare;
};
using TextSource = std::function<ShownText(double value)>;

// `coreText`: the core's own display (a private instance); empty: the plug-in's texts.
TextMatch matchValueText(AAX_IACFEffectParameters_V2& effect, const std::string& id,
                         const std::string& wanted, const TextSource& coreText = {});

// The edit distance (insertions, deletions, substitutions) of two texts, byte by byte.
std::size_t editDistance(const std::string& a, const std::string& b);

} // namespace aaxtool
