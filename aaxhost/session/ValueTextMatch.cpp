#include "aaxhost/session/ValueTextMatch.h"

#include "aaxhost/session/ParameterScan.h"
#include "aaxhost/session/ParameterTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace aaxtool
{
namespace
{

constexpr int kBisections = 48; // far below a float's resolution over 0 … 1
constexpr std::size_t kNearestByName = 3;

// The number a text shows, when it shows one with the unit `unit`.
std::optional<double> numberWithUnit(const std::string& text, const std::string& unit)
{
    const auto parsed = numberText(text);
    if (!parsed || parsed->unit != unit)
        return std::nullopt;
    return parsed->number;
}

// The texts nearest to a number: the closest below it and the closest above it.
struct Neighbours
{
    std::optional<std::pair<double, std::string>> below, above;

    void offer(double number, double wanted, const std::string& text)
    {
        if (number < wanted && (!below || number > below->first))
            below = std::make_pair(number, text);
        if (number > wanted && (!above || number < above->first))
            above = std::make_pair(number, text);
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> list;
        if (below)
            list.push_back(below->second);
        if (above && (!below || above->second != below->second))
            list.push_back(above->second);
        return list;
    }
};

class NumericSearch
{
public:
    NumericSearch(std::function<std::string(double)> textOf_, const NumberText& wanted_)
        : textOf(std::move(textOf_)), wanted(wanted_)
    {
    }

    // The number value v shows, when it shows one with the unit; each is a candidate for the nearest.
    std::optional<double> numberAt(double v)
    {
        const std::string text = textOf(v);
        const auto number = numberWithUnit(text, wanted.unit);
        if (number)
            neighbours.offer(*number, wanted.number, text);
        return number;
    }

    // The sign of the difference between the number value v shows and the wanted one.
    std::optional<int> compare(double v)
    {
        const auto number = numberAt(v);
        if (!number)
            return std::nullopt;
        return *number < wanted.number ? -1 : *number > wanted.number ? 1 : 0;
    }

    // Between `low` (whose number lies on one side of the wanted one) and `high` (on the other).
    std::optional<double> bisect(double low, double high, int lowSide)
    {
        for (int i = 0; i < kBisections; ++i)
        {
            const double middle = (low + high) / 2;
            const auto side = compare(middle);
            if (!side)
                return std::nullopt;
            if (*side == 0)
                return showingStretchMiddle(low, middle, high);
            (*side == lowSide ? low : high) = middle;
        }
        return std::nullopt;
    }

    Neighbours neighbours;

private:
    // `hit` shows the number; `low` and `high` do not. The middle of the values that show it.
    double showingStretchMiddle(double low, double hit, double high)
    {
        double start = hit, end = hit;
        for (int i = 0; i < kBisections; ++i)
        {
            const double middle = (low + start) / 2;
            (compare(middle) == 0 ? start : low) = middle;
        }
        for (int i = 0; i < kBisections; ++i)
        {
            const double middle = (end + high) / 2;
            (compare(middle) == 0 ? end : high) = middle;
        }
        return (start + end) / 2;
    }

    std::function<std::string(double)> textOf;
    NumberText wanted;
};

std::vector<std::string> nearestByName(const std::vector<std::string>& texts, const std::string& key)
{
    auto distinct = distinctTexts(texts);
    std::vector<std::size_t> distances;
    for (const auto& text : distinct)
        distances.push_back(editDistance(normalisedText(text), key));
    std::vector<std::size_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return distances[a] < distances[b]; });
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < order.size() && i < kNearestByName; ++i)
        nearest.push_back(distinct[order[i]]);
    return nearest;
}

} // namespace

std::string normalisedText(const std::string& text)
{
    std::string result;
    for (unsigned char c : text)
        if (std::isspace(c) == 0)
            result += static_cast<char>(std::tolower(c));
    return result;
}

std::optional<NumberText> numberText(const std::string& text)
{
    const std::string normalised = normalisedText(text);
    // Decimal notation only: strtod would also read "inf", "nan" and hexadecimal numbers.
    std::size_t at = 0;
    if (at < normalised.size() && (normalised[at] == '+' || normalised[at] == '-'))
        ++at;
    std::size_t digits = 0;
    while (at < normalised.size() && std::isdigit(static_cast<unsigned char>(normalised[at])) != 0)
        ++at, ++digits;
    if (at < normalised.size() && normalised[at] == '.')
        ++at;
    while (at < normalised.size() && std::isdigit(static_cast<unsigned char>(normalised[at])) != 0)
        ++at, ++digits;
    if (digits == 0)
        return std::nullopt;
    if (at + 1 < normalised.size() && normalised[at] == 'e')
    {
        std::size_t exponent = at + 1;
        if (normalised[exponent] == '+' || normalised[exponent] == '-')
            ++exponent;
        if (exponent < normalised.size() &&
            std::isdigit(static_cast<unsigned char>(normalised[exponent])) != 0)
        {
            at = exponent;
            while (at < normalised.size() && std::isdigit(static_cast<unsigned char>(normalised[at])) != 0)
                ++at;
        }
    }
    NumberText result;
    result.number = std::strtod(normalised.substr(0, at).c_str(), nullptr);
    if (!std::isfinite(result.number))
        return std::nullopt;
    result.unit = normalised.substr(at);
    return result;
}

std::size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

TextMatch matchValueText(AAX_IACFEffectParameters_V2& effect, const std::string& id,
                         const std::string& wanted, const TextSource& coreText)
{
    // The core takes the value as a float: every value asked about is one it can be given.
    const TextSource shown = [&](double value) -> ShownText
    {
        const double given = static_cast<float>(value);
        if (coreText)
            return coreText(given);
        return {valueText(effect, id, given), valueText(effect, id, given, false)};
    };
    // The plug-in shows a value by the scanned text of step ⌊value × 100⌋ (in single precision), so
    // 0.53 shows step 52's text. A value a float or two above shows the same in the core and its own
    // step's text in the plug-in, so that both say the same where they can.
    const auto agreeing = [&](double value) -> double
    {
        if (!coreText)
            return value;
        const std::string core = normalisedText(shown(value).withUnit);
        float candidate = static_cast<float>(value);
        for (int i = 0; i < 4; ++i, candidate = std::nextafter(candidate, 2.0f))
            if (normalisedText(shown(candidate).withUnit) == core &&
                normalisedText(valueText(effect, id, candidate)) == core)
                return candidate;
        return static_cast<float>(value);
    };
    const std::string key = normalisedText(wanted);
    std::vector<std::string> texts;
    for (int step = 0; step <= kScanSteps; ++step)
    {
        const double value = step / static_cast<double>(kScanSteps);
        const ShownText text = shown(value);
        if (normalisedText(text.withUnit) == key || normalisedText(text.bare) == key)
            return {agreeing(value), {}};
        texts.push_back(text.withUnit);
    }

    const auto number = numberText(wanted);
    if (!number)
        return {std::nullopt, nearestByName(texts, key)};

    // The same number written otherwise ("4Hz" for "4.00Hz", "0dB" for "0.0dB").
    NumericSearch search([&](double value) { return shown(value).withUnit; }, *number);
    std::vector<std::optional<double>> numbers;
    for (int step = 0; step <= kScanSteps; ++step)
    {
        numbers.push_back(numberWithUnit(texts[static_cast<std::size_t>(step)], number->unit));
        if (numbers.back())
            search.neighbours.offer(*numbers.back(), number->number, texts[static_cast<std::size_t>(step)]);
        if (numbers.back() && *numbers.back() == number->number)
            return {agreeing(step / static_cast<double>(kScanSteps)), {}};
    }
    // Between two neighbouring values whose numbers enclose the wanted one.
    for (int step = 0; step < kScanSteps; ++step)
    {
        const auto& low = numbers[static_cast<std::size_t>(step)];
        const auto& high = numbers[static_cast<std::size_t>(step) + 1];
        if (!low || !high)
            continue;
        const bool rising = *low < number->number && number->number < *high;
        const bool falling = *low > number->number && number->number > *high;
        if (!rising && !falling)
            continue;
        const auto found = search.bisect(step / static_cast<double>(kScanSteps),
                                         (step + 1) / static_cast<double>(kScanSteps), rising ? -1 : 1);
        if (found)
            return {agreeing(*found), {}};
    }
    auto nearest = search.neighbours.texts();
    if (nearest.empty())
    {
        // A unit the parameter does not show ("4kHz" for a rate in Hz): the nearest numbers, whatever
        // their unit, show which unit it has.
        Neighbours anyUnit;
        for (const auto& text : texts)
            if (const auto parsed = numberText(text))
                anyUnit.offer(parsed->number, number->number, text);
        nearest = anyUnit.texts();
    }
    return {std::nullopt, nearest.empty() ? nearestByName(texts, key) : nearest};
}

} // namespace aaxtool
