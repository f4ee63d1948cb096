#include "aaxhost/plot/DifferencePlot.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/plot/LevelScale.h"
#include "aaxhost/plot/PlotCanvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace aaxtool
{
namespace
{

constexpr int kPanelHeight = 200;
constexpr double kLeft = kPlotLeft;
constexpr auto kColumns = static_cast<std::size_t>(kPlotInnerWidth);
constexpr double kLegendLine = 18.0;
constexpr double kLegendTop = kPlotTitleHeight + 16.0; // the first legend line's baseline
constexpr int kFirstPanelTop = kPlotTitleHeight + 16 + 18 + 30;
constexpr int kPanelStride = kPanelHeight + kPlotTimeLabels + kPlotGap;
constexpr int kBottomMargin = 12;
constexpr double kInset = 5.0; // between a panel's border and its scale's ends

// A, B and the difference each have their colour; the channels of one are drawn over each other.
constexpr PlotColour kSeriesColours[3] = {{0.15, 0.42, 0.80}, {0.90, 0.42, 0.10}, {0.60, 0.18, 0.55}};

// Where a scale position (0 at the bottom, 1 at the top) of the panel from `top` lies.
double yAt(double top, double position)
{
    return top + kInset + (kPanelHeight - 2 * kInset) * (1.0 - position);
}

// The peak of each column: the stretches spread over the plot's columns (fewer than a column each
// for a short file: then a column a stretch). NaN for a column of NaN or Inf alone.
std::vector<double> columnPeaks(const std::vector<DifferenceSketch::Range>& ranges)
{
    const std::size_t columns = std::min(kColumns, ranges.size());
    std::vector<double> peaks;
    peaks.reserve(columns);
    for (std::size_t x = 0; x < columns; ++x)
    {
        DifferenceSketch::Range column;
        const std::size_t begin = ranges.size() * x / columns;
        const std::size_t end = std::max(begin + 1, ranges.size() * (x + 1) / columns);
        for (std::size_t i = begin; i < end; ++i)
            column.merge(ranges[i]);
        peaks.push_back(column.empty ? NAN
                                     : std::max(std::fabs(static_cast<double>(column.low)),
                                                std::fabs(static_cast<double>(column.high))));
    }
    return peaks;
}

// Which colour is A, which B, which the difference, and the difference's scale.
void legend(cairo_t* cr, const std::string& labelA, const std::string& labelB, const LevelScale& scale,
            double peak, std::size_t channels)
{
    cairo_set_font_size(cr, 12.0);
    double x = legendEntry(cr, kLeft, kLegendTop, kSeriesColours[0], "A: " + labelA);
    legendEntry(cr, x, kLegendTop, kSeriesColours[1], "B: " + labelB);
    x = legendEntry(cr, kLeft, kLegendTop + kLegendLine, kSeriesColours[2],
                    "Difference A - B, to a scale of its own: " + decibelLabel(scale.topDb()) +
                        " at the panel's top (its peak: " + dbfsText(peak) + ")");
    if (channels > 1)
    {
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
        cairo_move_to(cr, x, kLegendTop + kLegendLine);
        const std::string note = "(" + std::to_string(channels) + " channels drawn over each other)";
        cairo_show_text(cr, note.c_str());
    }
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
    const PlotCanvas canvas(kFirstPanelTop + 3 * kPanelStride - kPlotGap + kBottomMargin, title);
    cairo_t* cr = canvas.context();

    const auto& series = sketch.stretches();
    // The difference is drawn to its own scale, so that a difference far below full scale shows.
    const LevelScale scales[3] = {LevelScale(), LevelScale(), LevelScale::over(peak)};
    const std::string labels[3] = {"A: " + labelA + " (peak level, dBFS)",
                                   "B: " + labelB + " (peak level, dBFS)",
                                   "Difference A - B (peak level, dBFS, to a scale of its own)"};
    legend(cr, labelA, labelB, scales[2], peak, series[0].size());
    for (std::size_t s = 0; s < 3; ++s)
    {
        const double top = kFirstPanelTop + static_cast<double>(s) * kPanelStride;
        panelFrame(cr, top, kPanelHeight, labels[s]);
        levelScale(cr, yAt(top, 1.0), yAt(top, 0.0), scales[s].ticks());
        timeAxis(cr, top, kPanelHeight, seconds);
        for (const auto& channel : series[s])
            levelEnvelope(cr, yAt(top, 1.0), yAt(top, 0.0), columnPeaks(channel), scales[s],
                          kSeriesColours[s]);
    }

    canvas.writePng(path);
}

} // namespace aaxtool
