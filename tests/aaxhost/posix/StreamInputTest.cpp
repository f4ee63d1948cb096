// aaxhost diff reading a WAV from a FIFO, as from a pipe: POSIX's alone, like the FIFO.
#include "../AudioFiles.h"
#include "../ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A render piped in (a WAV whose header announces no length) is read as its bytes come, across
// reads shorter than a block, and compared frame for frame.
TEST(Diff, AStreamWithoutALengthIsComparedToItsEnd)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("a.wav"), sineAudio(2, 20000.0 / 48000.0)));
    std::ifstream file(folder.path("a.wav"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    bytes.replace(4, 4, "\xFF\xFF\xFF\xFF");
    bytes.replace(data + 4, 4, "\xFF\xFF\xFF\xFF");
    ASSERT_EQ(mkfifo(folder.path("stream.wav").c_str(), 0600), 0);

    std::atomic<bool> stop{false};
    std::thread feeder(
        [&]
        {
            // A tool that went away answers EPIPE here instead of ending the test process.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            int fd = -1;
            while (!stop && (fd = open(folder.path("stream.wav").c_str(), O_WRONLY | O_NONBLOCK)) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Pieces of 1000 bytes, so that the tool's reads come back short.
            for (std::size_t done = 0; !stop && fd >= 0 && done < bytes.size();)
            {
                pollfd writable{fd, POLLOUT, 0};
                if (poll(&writable, 1, 50) <= 0)
                    continue;
                const ssize_t written =
                    write(fd, bytes.data() + done, std::min<std::size_t>(1000, bytes.size() - done));
                if (written < 0 && errno != EAGAIN && errno != EINTR)
                    break;
                done += written > 0 ? static_cast<std::size_t>(written) : 0;
            }
            if (fd >= 0)
                close(fd);
        });
    const auto result = folder.run({"diff", "stream.wav", "a.wav", "--json"});
    stop = true;
    feeder.join();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["a"]["frames"], 20000);
    EXPECT_EQ(report["identical"], true);
}

// A tone piped through a render into a file, as with sox: "-" for both ends.
TEST(Render, ReadsStandardInputAndWritesStandardOutputInAPipe)
{
    ToolFolder folder;
    const auto quote = [](const std::string& text) { return "'" + text + "'"; };
    const std::string tool = quote(toolProgram());
    const std::string line = "cd " + quote(folder.path("")) +
                             " && export TMPDIR=" + quote(folder.path("tmp")) + " && " + tool +
                             " generate --audio - --seconds 0.5 2>/dev/null | " + tool +
                             " render - - --layout stereo >out.wav 2>err.txt";
    ASSERT_EQ(std::system(line.c_str()), 0) << fileContents(folder.path("err.txt"));
    const TestAudio audio = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(audio.channels.size(), 2u);
    EXPECT_EQ(audio.channels[0].size(), 24000u);
    EXPECT_NE(fileContents(folder.path("err.txt")).find("Rendered - -> -"), std::string::npos);
}
