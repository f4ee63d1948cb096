/*
 * Lays out the picture of one render from top to bottom and writes it as a PNG. The input decides
 * which panels appear, their number and that of the lanes fix the canvas height, and then each
 * panel is drawn one stride below the last, with the automation lanes after them. Level panels
 * reduce each channel to one peak per pixel column, while the gain panel draws the stored
 * stretches directly. Each panel and lane shares one duration, taken from the first output
 * channel, so that times line up vertically.
 */
#include "aaxhost/plot/Plot.h"

#include "aaxhost/plot/LevelScale.h"
#include "aaxhost/plot/PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aaxtool
{
namespace
{

constexpr int kPanelHeight = 220;
constexpr int kFirstPanelTop = kPlotTitleHeight + 20;
constexpr int kPanelStride = kPanelHeight + kPlotTimeLabels + kPlotGap;
constexpr int kBottomMargin = 12;
constexpr double kInset = 5.0; // between a panel's border and its scale's ends
constexpr double kLeft = kPlotLeft;

// Vertical placement of one panel; its left edge is always kLeft. With top 100 and height 220,
// position 1 lies at y 105 and position 0 at y 315, so a curve at either end of its scale stays
// clear of the border.
struct Panel
{
    double top;
    double height;
    double width() const { return kPlotInnerWidth; }
    // Where a scale position (0 at the bottom, 1 at the top) lies.
    double yAt(double position) const { return top + kInset + (height - 2 * kInset) * (1.0 - position); }
};

// True when every sample of every input channel is zero.
bool inputSilent(const PlotSketch& sketch)
{
    for (const auto& track : sketch.inputs())
        for (std::size_t i = 0; i < track.lows().size(); ++i)
            if (track.lows()[i] != 0.0f || track.highs()[i] != 0.0f)
                return false;
    return true;
}

// The peak under each pixel column: the larger magnitude of its lowest and highest sample; NaN for
// a column of NaN or Inf alone (a render warns about them), which stays empty.
std::vector<double> columnPeaks(const RangeTrack& samples)
{
    const int64_t frames = samples.items();
    // Without frames there are no columns to fill; levelEnvelope accepts the empty list and draws
    // nothing.
    if (frames == 0)
        return {};
    const auto columns = static_cast<int64_t>(kPlotInnerWidth);
    std::vector<double> peaks;
    peaks.reserve(static_cast<std::size_t>(columns));
    for (int64_t x = 0; x < columns; ++x)
    {
        const int64_t begin = frames * x / columns;
        // At least one frame per column, even when there are fewer frames than columns. With 10
        // frames over 1000 columns, column 250 begins at frame 2 and would also end at 2, so its
        // end is moved to 3.
        const int64_t end = std::max(begin + 1, frames * (x + 1) / columns);
        double low = 0.0, high = 0.0;
        samples.range(begin, end, low, high);
        // A low above the high means that the range held no usable sample. NaN carries that on to
        // levelEnvelope, which tells such a gap from silence: silence has a peak of 0 and is drawn
        // on the floor.
        peaks.push_back(low > high ? NAN : std::max(std::fabs(low), std::fabs(high)));
    }
    return peaks;
}

// The gain per window; where a stretch holds several windows, the band between their lowest and
// highest gain.
void gainCurve(cairo_t* cr, const Panel& panel, const RangeTrack& gains, const GainScale& scale,
               PlotColour colour)
{
    const auto& lows = gains.lows();
    const auto& highs = gains.highs();
    const auto windows = static_cast<double>(gains.items());
    const auto width = static_cast<double>(gains.itemsPerStretch());
    // Places a stretch at the middle of the windows it covers, as a share of all windows. The cap
    // is for a last stretch that is only partly filled: with 9 windows in stretches of 4, the
    // third would centre on 10 and is held at 9, the panel's right edge.
    const auto xOf = [&](std::size_t i)
    { return kLeft + panel.width() * std::min((static_cast<double>(i) + 0.5) * width, windows) / windows; };
    const auto yOf = [&](double gain) { return panel.yAt(scale.position(gain)); };
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1.5);
    // The upper edge goes first, then the lower one. Both passes test lows against highs, so they
    // break at the same stretches.
    for (const auto* edge : {&highs, &lows})
    {
        bool drawing = false;
        for (std::size_t i = 0; i < edge->size(); ++i)
        {
            if (lows[i] > highs[i])
            {
                // A stretch without a gain lifts the pen, so the next valid one starts a new line
                // instead of bridging the gap.
                drawing = false;
                continue;
            }
            if (drawing)
                cairo_line_to(cr, xOf(i), yOf((*edge)[i]));
            else
                cairo_move_to(cr, xOf(i), yOf((*edge)[i]));
            drawing = true;
        }
        cairo_stroke(cr);
        if (gains.itemsPerStretch() == 1)
            return; // one window per stretch: both edges are the one curve
    }
    // Thin verticals join the two edges at each stretch and make the band visible. They are
    // reached only when a stretch holds more than one window.
    cairo_set_line_width(cr, 1.0);
    for (std::size_t i = 0; i < lows.size(); ++i)
        if (lows[i] <= highs[i])
        {
            cairo_move_to(cr, xOf(i), yOf(highs[i]));
            cairo_line_to(cr, xOf(i), yOf(lows[i]));
        }
    cairo_stroke(cr);
}

// The scale that holds every gain the sketch has.
GainScale gainScaleOf(const PlotSketch& sketch)
{
    // Starting from reversed infinities means that, if no stretch has a gain, lowest stays above
    // highest, and GainScale::covering then keeps its default of -24 to +6 dB.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const auto& channel : sketch.gains())
    {
        const auto& gains = channel.gains();
        for (std::size_t i = 0; i < gains.highs().size(); ++i)
            if (gains.lows()[i] <= gains.highs()[i])
            {
                lowest = std::min(lowest, static_cast<double>(gains.lows()[i]));
                highest = std::max(highest, static_cast<double>(gains.highs()[i]));
            }
    }
    return GainScale::covering(lowest, highest);
}

// Names the channel colours above the panel's right end, on the same baseline as the panel's
// label. A single channel needs no key, and just the first two get a name; further channels reuse
// the two colours in turn.
void legend(cairo_t* cr, const Panel& panel, std::size_t channels)
{
    if (channels < 2)
        return;
    const char* names[2] = {"left", "right"};
    cairo_set_font_size(cr, 11.0);
    for (std::size_t c = 0; c < channels && c < 2; ++c)
        legendEntry(cr, kLeft + panel.width() - 120 + 60 * static_cast<double>(c), panel.top - 8,
                    kChannelColours[c], names[c]);
}

// The scale is the default one with its top at 0 dBFS, whatever the audio's level, so the input
// and output panels can be compared by eye. The frame has to come first because it fills the
// background; the envelopes then go over the grid lines.
void levelPanel(cairo_t* cr, const Panel& panel, const std::string& label,
                const std::vector<RangeTrack>& channels, double seconds)
{
    const LevelScale scale;
    panelFrame(cr, panel.top, panel.height, label + " (peak level, dBFS)");
    levelScale(cr, panel.yAt(1.0), panel.yAt(0.0), scale.ticks());
    timeAxis(cr, panel.top, panel.height, seconds);
    for (std::size_t c = 0; c < channels.size(); ++c)
        levelEnvelope(cr, panel.yAt(1.0), panel.yAt(0.0), columnPeaks(channels[c]), scale,
                      kChannelColours[c % 2]);
    legend(cr, panel, channels.size());
}

// One scale is worked out over all channels before any curve is drawn, so that their gains can be
// compared.
void gainPanel(cairo_t* cr, const Panel& panel, const PlotSketch& sketch, double seconds)
{
    const GainScale scale = gainScaleOf(sketch);
    panelFrame(cr, panel.top, panel.height, "Gain (output RMS over input RMS in 5 ms windows, dB)");
    levelScale(cr, panel.yAt(1.0), panel.yAt(0.0), scale.ticks());
    timeAxis(cr, panel.top, panel.height, seconds);
    for (std::size_t c = 0; c < sketch.gains().size(); ++c)
        gainCurve(cr, panel, sketch.gains()[c].gains(), scale, kChannelColours[c % 2]);
    legend(cr, panel, sketch.gains().size());
}

} // namespace

std::vector<PlotPanel> plotPanels(const PlotSketch& sketch)
{
    if (inputSilent(sketch))
        return {PlotPanel::Output};
    return {PlotPanel::Input, PlotPanel::Output, PlotPanel::Gain};
}

int plotHeight(std::size_t panels, std::size_t lanes)
{
    // Each stride ends with a gap, and the one after the last panel is taken off again. writePlot
    // makes the same subtraction when it places the lanes; the two must change together.
    return kFirstPanelTop + static_cast<int>(panels) * kPanelStride - kPlotGap + kBottomMargin +
           static_cast<int>(automationLanesHeight(lanes));
}

void writePlot(const std::string& path, const PlotSketch& sketch, const std::string& title,
               const std::vector<AutomationLane>& lanes)
{
    const auto panels = plotPanels(sketch);
    const PlotCanvas canvas(plotHeight(panels.size(), lanes.size()), title);
    cairo_t* cr = canvas.context();

    // A sketch without output channels gives a duration of 0, which timeAxis handles without
    // dividing by it.
    const int64_t frames = sketch.outputs().empty() ? 0 : sketch.outputs()[0].items();
    const double seconds = static_cast<double>(frames) / sketch.sampleRate();
    double top = kFirstPanelTop;
    for (const PlotPanel kind : panels)
    {
        const Panel panel{top, kPanelHeight};
        if (kind == PlotPanel::Input)
            levelPanel(cr, panel, "Input", sketch.inputs(), seconds);
        else if (kind == PlotPanel::Output)
            levelPanel(cr, panel, "Output", sketch.outputs(), seconds);
        else
            gainPanel(cr, panel, sketch, seconds);
        top += kPanelStride;
    }
    // By now top is one full stride below the last panel. The panel gap is taken back because each
    // lane brings its own space for a label.
    drawAutomationLanes(cr, lanes, top - kPlotGap, kLeft, kPlotInnerWidth, seconds);

    canvas.writePng(path);
}

} // namespace aaxtool
