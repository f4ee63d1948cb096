#include "Plot.h"

#include "ToolError.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace aaxtool
{
namespace
{

constexpr int kWidth = 1200;
constexpr int kPanelHeight = 220;
constexpr int kTitleHeight = 36;
constexpr int kLeft = 70;
constexpr int kRight = 20;
constexpr int kGap = 34;
constexpr double kSilence = 1e-5;
constexpr double kEnvelopeSeconds = 0.005;

struct Colour
{
    double r, g, b;
};
constexpr Colour kChannelColours[2] = {{0.15, 0.42, 0.80}, {0.90, 0.42, 0.10}};

struct CairoDeleter
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct Panel
{
    double top;
    double height;
    double width() const { return kWidth - kLeft - kRight; }
};

void frame(cairo_t* cr, const Panel& panel, const std::string& label, double low, double high,
           const char* unit)
{
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
    cairo_rectangle(cr, kLeft, panel.top, panel.width(), panel.height);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    cairo_set_font_size(cr, 13.0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, kLeft, panel.top - 8);
    cairo_show_text(cr, label.c_str());

    cairo_set_font_size(cr, 11.0);
    for (double value : {low, (low + high) / 2, high})
    {
        const double y = panel.top + panel.height * (high - value) / (high - low);
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f%s", value, unit);
        cairo_move_to(cr, 6, y + 4);
        cairo_show_text(cr, text);
        cairo_set_source_rgba(cr, 0.5, 0.5, 0.55, 0.35);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kLeft + panel.width(), y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    }
}

// Minimum and maximum of the samples under each pixel column; a column of NaN or Inf alone stays
// empty (a render warns about them), so that no stroke runs to a coordinate that is no number.
void waveform(cairo_t* cr, const Panel& panel, const std::vector<float>& samples, Colour colour, double alpha)
{
    if (samples.empty())
        return;
    const double columns = panel.width();
    const double mid = panel.top + panel.height / 2;
    const double scale = panel.height / 2 * 0.95;
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(cr, 1.0);
    for (int x = 0; x < static_cast<int>(columns); ++x)
    {
        const auto begin = static_cast<std::size_t>(samples.size() * x / columns);
        const auto end = std::max(begin + 1, static_cast<std::size_t>(samples.size() * (x + 1) / columns));
        double low = INFINITY, high = -INFINITY;
        for (std::size_t i = begin; i < std::min(end, samples.size()); ++i)
            if (std::isfinite(samples[i]))
            {
                low = std::min(low, static_cast<double>(samples[i]));
                high = std::max(high, static_cast<double>(samples[i]));
            }
        if (low > high)
            continue;
        cairo_move_to(cr, kLeft + x + 0.5, mid - std::clamp(high, -1.0, 1.0) * scale);
        cairo_line_to(cr, kLeft + x + 0.5, mid - std::clamp(low, -1.0, 1.0) * scale + 1);
    }
    cairo_stroke(cr);
}

void curve(cairo_t* cr, const Panel& panel, const std::vector<double>& values, double high, Colour colour)
{
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1.5);
    bool drawing = false;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (std::isnan(values[i]))
        {
            drawing = false;
            continue;
        }
        const double x =
            kLeft + panel.width() * (static_cast<double>(i) + 0.5) / static_cast<double>(values.size());
        const double y = panel.top + panel.height * (1.0 - std::min(values[i], high) / high);
        if (drawing)
            cairo_line_to(cr, x, y);
        else
            cairo_move_to(cr, x, y);
        drawing = true;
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

std::vector<std::vector<double>> gainEnvelope(const Audio& input, const Audio& output, std::size_t window)
{
    std::vector<std::vector<double>> gains;
    for (std::size_t c = 0; c < output.channels.size(); ++c)
    {
        const auto& in = input.channels[std::min(c, input.channels.size() - 1)];
        const auto& out = output.channels[c];
        std::vector<double> gain;
        for (std::size_t start = 0; start + window <= out.size(); start += window)
        {
            double inSum = 0.0, outSum = 0.0;
            for (std::size_t i = start; i < start + window; ++i)
            {
                inSum += static_cast<double>(in[i]) * in[i];
                outSum += static_cast<double>(out[i]) * out[i];
            }
            const double inRms = std::sqrt(inSum / window);
            gain.push_back(inRms > kSilence && std::isfinite(outSum)
                               ? std::sqrt(outSum / window) / inRms
                               : std::numeric_limits<double>::quiet_NaN());
        }
        gains.push_back(std::move(gain));
    }
    return gains;
}

void writePlot(const std::string& path, const Audio& input, const Audio& output, const std::string& title,
               const std::vector<AutomationLane>& lanes)
{
    const int height =
        kTitleHeight + 3 * (kPanelHeight + kGap) + 24 + static_cast<int>(automationLanesHeight(lanes.size()));
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height));
    std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_set_font_size(cr, 15.0);
    cairo_move_to(cr, kLeft, 24);
    cairo_show_text(cr, title.c_str());

    const Panel inputPanel{kTitleHeight + kGap * 0.6, kPanelHeight};
    const Panel outputPanel{inputPanel.top + kPanelHeight + kGap, kPanelHeight};
    const Panel gainPanel{outputPanel.top + kPanelHeight + kGap, kPanelHeight};

    frame(cr, inputPanel, "Input", -1.0, 1.0, "");
    for (std::size_t c = 0; c < input.channels.size(); ++c)
        waveform(cr, inputPanel, input.channels[c], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    legend(cr, inputPanel, input.channels.size());

    frame(cr, outputPanel, "Output", -1.0, 1.0, "");
    for (std::size_t c = 0; c < output.channels.size(); ++c)
        waveform(cr, outputPanel, output.channels[c], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    legend(cr, outputPanel, output.channels.size());

    const auto window =
        std::max<std::size_t>(1, static_cast<std::size_t>(kEnvelopeSeconds * input.sampleRate));
    const auto gains = gainEnvelope(input, output, window);
    double high = 1.0;
    for (const auto& channel : gains)
        for (double g : channel)
            if (!std::isnan(g))
                high = std::max(high, g * 1.05);
    frame(cr, gainPanel, "Gain envelope (output RMS / input RMS, 5 ms windows)", 0.0, high, "");
    for (std::size_t c = 0; c < gains.size(); ++c)
        curve(cr, gainPanel, gains[c], high, kChannelColours[c % 2]);
    legend(cr, gainPanel, gains.size());

    char axis[64];
    std::snprintf(axis, sizeof(axis), "0 s .. %.2f s", input.seconds());
    cairo_set_font_size(cr, 11.0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, kLeft, gainPanel.top + kPanelHeight + 16);
    cairo_show_text(cr, axis);
    drawAutomationLanes(cr, lanes, gainPanel.top + kPanelHeight + 16, kLeft, gainPanel.width());

    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write the plot " + path);
}

} // namespace aaxtool
