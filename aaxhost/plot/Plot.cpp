#include "aaxhost/plot/Plot.h"

#include "aaxhost/plot/PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace aaxtool
{
namespace
{

constexpr int kPanelHeight = 220;
constexpr double kLeft = kPlotLeft;

struct Panel
{
    double top;
    double height;
    double width() const { return kPlotInnerWidth; }
};

void frame(cairo_t* cr, const Panel& panel, const std::string& label, double low, double high)
{
    panelFrame(cr, panel.top, panel.height, label);
    for (double value : {low, (low + high) / 2, high})
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", value);
        scaleLine(cr, panel.top + panel.height * (high - value) / (high - low), text);
    }
}

// Lowest and highest sample under each pixel column; a column of NaN or Inf alone stays empty (a
// render warns about them), so that no stroke runs to a coordinate that is no number.
void waveform(cairo_t* cr, const Panel& panel, const RangeTrack& samples, PlotColour colour, double alpha)
{
    const int64_t frames = samples.items();
    if (frames == 0)
        return;
    const auto columns = static_cast<int64_t>(panel.width());
    const double mid = panel.top + panel.height / 2;
    const double scale = panel.height / 2 * 0.95;
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(cr, 1.0);
    for (int64_t x = 0; x < columns; ++x)
    {
        const int64_t begin = frames * x / columns;
        const int64_t end = std::max(begin + 1, frames * (x + 1) / columns);
        double low = 0.0, high = 0.0;
        samples.range(begin, end, low, high);
        if (low > high)
            continue;
        const double column = kLeft + static_cast<double>(x) + 0.5;
        cairo_move_to(cr, column, mid - std::clamp(high, -1.0, 1.0) * scale);
        cairo_line_to(cr, column, mid - std::clamp(low, -1.0, 1.0) * scale + 1);
    }
    cairo_stroke(cr);
}

// The gain per window; where a stretch holds several windows, the band between their lowest and
// highest gain.
void gainCurve(cairo_t* cr, const Panel& panel, const RangeTrack& gains, double high, PlotColour colour)
{
    const auto& lows = gains.lows();
    const auto& highs = gains.highs();
    const auto windows = static_cast<double>(gains.items());
    const auto width = static_cast<double>(gains.itemsPerStretch());
    const auto xOf = [&](std::size_t i)
    { return kLeft + panel.width() * std::min((static_cast<double>(i) + 0.5) * width, windows) / windows; };
    const auto yOf = [&](double gain)
    { return panel.top + panel.height * (1.0 - std::min(gain, high) / high); };
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1.5);
    for (const auto* edge : {&highs, &lows})
    {
        bool drawing = false;
        for (std::size_t i = 0; i < edge->size(); ++i)
        {
            if (lows[i] > highs[i])
            {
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
    cairo_set_line_width(cr, 1.0);
    for (std::size_t i = 0; i < lows.size(); ++i)
        if (lows[i] <= highs[i])
        {
            cairo_move_to(cr, xOf(i), yOf(highs[i]));
            cairo_line_to(cr, xOf(i), yOf(lows[i]));
        }
    cairo_stroke(cr);
}

void legend(cairo_t* cr, const Panel& panel, std::size_t channels)
{
    if (channels < 2)
        return;
    const char* names[2] = {"left", "right"};
    cairo_set_font_size(cr, 11.0);
    for (std::size_t c = 0; c < channels && c < 2; ++c)
    {
        const double x = kLeft + panel.width() - 120 + 60 * static_cast<double>(c);
        cairo_set_source_rgb(cr, kChannelColours[c].r, kChannelColours[c].g, kChannelColours[c].b);
        cairo_rectangle(cr, x, panel.top - 17, 10, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, x + 14, panel.top - 8);
        cairo_show_text(cr, names[c]);
    }
}

} // namespace

void writePlot(const std::string& path, const PlotSketch& sketch, const std::string& title,
               const std::vector<AutomationLane>& lanes)
{
    const int height = kPlotTitleHeight + 3 * (kPanelHeight + kPlotGap) + 24 +
                       static_cast<int>(automationLanesHeight(lanes.size()));
    const PlotCanvas canvas(height, title);
    cairo_t* cr = canvas.context();

    const Panel inputPanel{kPlotTitleHeight + kPlotGap * 0.6, kPanelHeight};
    const Panel outputPanel{inputPanel.top + kPanelHeight + kPlotGap, kPanelHeight};
    const Panel gainPanel{outputPanel.top + kPanelHeight + kPlotGap, kPanelHeight};

    frame(cr, inputPanel, "Input", -1.0, 1.0);
    for (std::size_t c = 0; c < sketch.inputs().size(); ++c)
        waveform(cr, inputPanel, sketch.inputs()[c], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    legend(cr, inputPanel, sketch.inputs().size());

    frame(cr, outputPanel, "Output", -1.0, 1.0);
    for (std::size_t c = 0; c < sketch.outputs().size(); ++c)
        waveform(cr, outputPanel, sketch.outputs()[c], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    legend(cr, outputPanel, sketch.outputs().size());

    double high = 1.0;
    for (const auto& channel : sketch.gains())
    {
        const auto& gains = channel.gains();
        for (std::size_t i = 0; i < gains.highs().size(); ++i)
            if (gains.lows()[i] <= gains.highs()[i])
                high = std::max(high, static_cast<double>(gains.highs()[i]) * 1.05);
    }
    frame(cr, gainPanel, "Gain envelope (output RMS / input RMS, 5 ms windows)", 0.0, high);
    for (std::size_t c = 0; c < sketch.gains().size(); ++c)
        gainCurve(cr, gainPanel, sketch.gains()[c].gains(), high, kChannelColours[c % 2]);
    legend(cr, gainPanel, sketch.gains().size());

    const int64_t frames = sketch.outputs().empty() ? 0 : sketch.outputs()[0].items();
    char axis[64];
    std::snprintf(axis, sizeof(axis), "0 s .. %.2f s", static_cast<double>(frames) / sketch.sampleRate());
    cairo_set_font_size(cr, 11.0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, kLeft, gainPanel.top + kPanelHeight + 16);
    cairo_show_text(cr, axis);
    drawAutomationLanes(cr, lanes, gainPanel.top + kPanelHeight + 16, kLeft, gainPanel.width());

    canvas.writePng(path);
}

} // namespace aaxtool
