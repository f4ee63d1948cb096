#include "aaxhost/plot/DifferencePlot.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/plot/PlotCanvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace aaxtool
{
namespace
{

constexpr int kPanelHeight = 200;
constexpr double kLeft = kPlotLeft;
constexpr auto kColumns = static_cast<std::size_t>(kPlotInnerWidth);

void differencePanel(cairo_t* cr, double top, const std::string& label, double high)
{
    panelFrame(cr, top, kPanelHeight, label);
    for (double value : {-high, 0.0, high})
    {
        char text[32];
        std::snprintf(text, sizeof(text), high < 0.01 ? "%.1e" : "%.2f", value);
        scaleLine(cr, top + kPanelHeight * (high - value) / (2 * high), text);
    }
}

// The stretches spread over the panel's columns; a column draws the range of the stretches under it.
void drawRanges(cairo_t* cr, double top, const std::vector<DifferenceSketch::Range>& ranges, double high,
                PlotColour colour, double alpha)
{
    if (ranges.empty())
        return;
    const double mid = top + kPanelHeight / 2.0;
    const double scale = kPanelHeight / 2.0 * 0.95 / high;
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(cr, 1.0);
    const std::size_t columns = std::min(kColumns, ranges.size());
    for (std::size_t x = 0; x < columns; ++x)
    {
        DifferenceSketch::Range column;
        const std::size_t begin = ranges.size() * x / columns;
        const std::size_t end = std::max(begin + 1, ranges.size() * (x + 1) / columns);
        for (std::size_t i = begin; i < end; ++i)
            column.merge(ranges[i]);
        if (column.empty)
            continue;
        const double left = kLeft + static_cast<double>(kColumns) * static_cast<double>(x) / columns;
        const double right = kLeft + static_cast<double>(kColumns) * static_cast<double>(x + 1) / columns;
        const double yHigh = mid - std::clamp(static_cast<double>(column.high) * scale, -kPanelHeight / 2.0,
                                              kPanelHeight / 2.0);
        const double yLow = mid - std::clamp(static_cast<double>(column.low) * scale, -kPanelHeight / 2.0,
                                             kPanelHeight / 2.0);
        cairo_rectangle(cr, left, yHigh, std::max(1.0, right - left), std::max(1.0, yLow - yHigh));
    }
    cairo_fill(cr);
}

} // namespace

void DifferenceSketch::Range::add(float value)
{
    if (!std::isfinite(value))
        return;
    low = empty ? value : std::min(low, value);
    high = empty ? value : std::max(high, value);
    empty = false;
}

void DifferenceSketch::Range::merge(const Range& other)
{
    if (other.empty)
        return;
    add(other.low);
    add(other.high);
}

DifferenceSketch::DifferenceSketch(std::size_t channels)
    : channelCount(channels), series(3, std::vector<std::vector<Range>>(channels))
{
}

void DifferenceSketch::add(const float* a, const float* b, std::size_t frames)
{
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        if (series[0][0].empty() || filled == stretchFrames)
        {
            if (series[0][0].size() == 2 * kColumns)
                halve();
            for (auto& channels : series)
                for (auto& stretches : channels)
                    stretches.emplace_back();
            filled = 0;
        }
        for (std::size_t c = 0; c < channelCount; ++c)
        {
            const float sampleA = a[frame * channelCount + c];
            const float sampleB = b[frame * channelCount + c];
            series[0][c].back().add(sampleA);
            series[1][c].back().add(sampleB);
            // Two finite floats can differ by more than a float holds: the plot clips there.
            const double difference = static_cast<double>(sampleA) - sampleB;
            if (std::isfinite(difference))
                series[2][c].back().add(static_cast<float>(
                    std::clamp(difference, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))));
        }
        ++filled;
    }
}

// Called when every stretch is full: pairs of them become one of twice the length.
void DifferenceSketch::halve()
{
    for (auto& channels : series)
        for (auto& stretches : channels)
        {
            std::vector<Range> merged;
            for (std::size_t i = 0; i + 1 < stretches.size(); i += 2)
            {
                Range range = stretches[i];
                range.merge(stretches[i + 1]);
                merged.push_back(range);
            }
            stretches = std::move(merged);
        }
    stretchFrames *= 2;
}

void writeDifferencePlot(const std::string& path, const DifferenceSketch& sketch, const std::string& title,
                         const std::string& labelA, const std::string& labelB, double peak, double seconds)
{
    const PlotCanvas canvas(kPlotTitleHeight + 3 * (kPanelHeight + kPlotGap) + 24, title);
    cairo_t* cr = canvas.context();

    const auto& series = sketch.stretches();
    const std::string labels[3] = {"A: " + labelA, "B: " + labelB, "Difference A - B"};
    // The difference is drawn to its own scale, so that a difference far below full scale shows.
    const double highs[3] = {1.0, 1.0, peak > 0.0 && std::isfinite(peak) ? peak * 1.1 : 1.0};
    for (std::size_t s = 0; s < 3; ++s)
    {
        const double top =
            kPlotTitleHeight + kPlotGap * 0.6 + static_cast<double>(s) * (kPanelHeight + kPlotGap);
        differencePanel(cr, top, labels[s] + (s == 2 ? " (peak " + dbfsText(peak) + ")" : ""), highs[s]);
        for (std::size_t c = 0; c < series[s].size(); ++c)
            drawRanges(cr, top, series[s][c], highs[s], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    }

    char axis[64];
    std::snprintf(axis, sizeof(axis), "0 s .. %.2f s", seconds);
    cairo_set_font_size(cr, 11.0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, kLeft,
                  kPlotTitleHeight + kPlotGap * 0.6 + 3 * (kPanelHeight + kPlotGap) - kPlotGap + 16);
    cairo_show_text(cr, axis);

    canvas.writePng(path);
}

} // namespace aaxtool
