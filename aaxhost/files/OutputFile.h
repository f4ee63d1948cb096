// A file the tool writes: everything goes to a temporary file in a staging folder beside the
// destination (shared by the outputs of one folder), which is renamed into place only by commit().
// A failed, interrupted or killed run leaves no partial output behind: the staging folder goes
// however the tool ends (TemporaryFolder.h). Several outputs of one command are committed together
// by an OutputSet.
#pragma once

#include <memory>
#include <string>

namespace aaxtool
{

class TemporaryFolder;

class OutputFile
{
public:
    explicit OutputFile(std::string destination);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where to write now.
    const std::string& workPath() const { return temporary; }
    const std::string& path() const { return destination; }
    // Moves the written file to its destination.
    void commit();

private:
    std::string destination;
    std::shared_ptr<TemporaryFolder> staging;
    std::string temporary;
    bool committed = false;
};

// Fails unless the file's extension is `extension` (".png"), in any case.
void checkExtension(const std::string& path, const std::string& extension, const char* what);

// Fails with a clear message when the file's folder does not exist or is not writable.
void checkWritable(const std::string& path, const char* what);

} // namespace aaxtool
