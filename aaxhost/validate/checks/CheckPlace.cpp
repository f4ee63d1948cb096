#include "aaxhost/validate/checks/CheckPlace.h"

#include <fstream>

namespace aaxtool
{
namespace
{

// A check runs on one thread (its child's main thread): no lock.
struct Places
{
    std::string file;
    std::string last;
};

Places& places()
{
    static Places kept;
    return kept;
}

} // namespace

void keepPlacesIn(const std::string& path)
{
    places() = {path, {}};
}

void notePlace(const std::string& place)
{
    auto& kept = places();
    if (kept.file.empty() || place == kept.last)
        return;
    kept.last = place;
    // A short line in one write: a crash in the core leaves it whole.
    std::ofstream out(kept.file, std::ios::trunc);
    out << place << '\n' << std::flush;
}

std::string lastPlaceIn(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return in ? line : std::string();
}

} // namespace aaxtool
