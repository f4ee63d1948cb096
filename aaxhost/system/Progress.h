// Progress lines on standard error, shown only when it is a terminal, so that pipes and logs
// receive results and error messages alone.
#pragma once

#include <string>

namespace aaxtool
{

class Progress
{
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool shown() const { return enabled; }
    // Replaces the current progress line.
    void update(const std::string& line);
    // Clears the progress line.
    void finish();

private:
    bool enabled = false;
    bool lineOpen = false;
};

} // namespace aaxtool
