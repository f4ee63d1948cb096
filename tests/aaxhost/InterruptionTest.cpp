// Stopping aaxhost. SIGINT and SIGTERM end a run at once whatever it is waiting for (a core that
// never returns from a call, a FIFO no one writes), with one error line, exit code 128 + the
// signal, and no staged folder or partial output left; kill -9 leaves no staged folder either,
// and a check the validator ran dies with it. Inputs that never end or are too large fail at once
// instead of being read into memory.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace
{

// Generous limits: a run that hangs fails them, a busy machine does not.
constexpr double kReachLimit = 120.0; // for the run to get into the hang
constexpr double kEndLimit = 20.0;    // for the run to end once stopped

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool waitUntil(double seconds, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The process the hostile core hangs in, once it wrote its marker; 0 when it did not in time or
// the run ended first.
pid_t hangingProcess(const std::string& marker, RunningTool& tool)
{
    pid_t pid = 0;
    waitUntil(kReachLimit,
              [&]
              {
                  pid = static_cast<pid_t>(std::atol(fileText(marker).c_str()));
                  return pid > 0 || tool.waitFor(0);
              });
    return pid;
}

// True once the run's main thread has waited in openat() for a while: opening a FIFO no one
// writes.
bool blockedInOpen(RunningTool& tool)
{
    const std::string syscallFile = "/proc/" + std::to_string(tool.pid()) + "/syscall";
    int seen = 0;
    return waitUntil(kReachLimit,
                     [&]
                     {
                         const bool opening =
                             std::atol(fileText(syscallFile).c_str()) == SYS_openat && !tool.waitFor(0);
                         seen = opening ? seen + 1 : 0;
                         return seen >= 5 || tool.waitFor(0);
                     }) &&
           seen >= 5;
}

std::string hostileEnvironment(const std::string& behaviours, const std::string& marker)
{
    return "env OMBRETTE_HOSTILE_CORE='" + behaviours + "' OMBRETTE_HOSTILE_HANG_MARKER='" + marker + "'";
}

// Writes into a FIFO from a thread of its own once the tool opened it for reading: `bytes`, then
// zeros until the tool closes it when `endless`.
class FifoFeeder
{
public:
    FifoFeeder(std::string path, std::vector<char> bytes, bool endless)
        : feeder([this, path, bytes, endless] { feed(path, bytes, endless); })
    {
    }
    ~FifoFeeder()
    {
        stop = true;
        feeder.join();
    }
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

private:
    void feed(const std::string& path, std::vector<char> bytes, bool endless)
    {
        // A reader that went away answers EPIPE here instead of ending the test process.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        int fd = -1;
        while (!stop && (fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::size_t done = 0;
        while (!stop && fd >= 0)
        {
            if (done == bytes.size())
            {
                if (!endless)
                    break;
                bytes.assign(1 << 16, 0);
                done = 0;
            }
            pollfd writable{fd, POLLOUT, 0};
            if (poll(&writable, 1, 50) <= 0)
                continue;
            const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno != EAGAIN && errno != EINTR)
                break;
            done += written > 0 ? static_cast<std::size_t>(written) : 0;
        }
        if (fd >= 0)
            close(fd);
    }

    std::atomic<bool> stop{false};
    std::thread feeder;
};

// What a stopped run must look like.
void expectStopped(RunningTool& tool, pid_t target, int signal, const ToolFolder& folder,
                   const std::vector<std::string>& inputs)
{
    const bool ended = tool.waitFor(kEndLimit);
    if (!ended)
    {
        // The tool first, so that a prefix (xvfb-run) still ends its display server.
        kill(target, SIGKILL);
        tool.waitFor(kEndLimit);
    }
    ASSERT_TRUE(ended) << "still running " << kEndLimit << " s after the signal";
    const auto result = tool.result();
    EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
    EXPECT_EQ(result.err, "aaxhost: error: interrupted\n");
    EXPECT_TRUE(folder.leftovers().empty()) << "staged folders removed: " << folder.leftovers().front();
    EXPECT_EQ(folder.files(), inputs) << "no output, partial or whole";
}

// The process the core hung in ends with the run (a check with the validator); one that does
// not is killed, so that a failing test leaves nothing running.
void expectGone(pid_t hanging)
{
    const bool gone = waitUntil(kEndLimit, [&] { return processGone(hanging); });
    EXPECT_TRUE(gone) << "the hanging process " << hanging << " still runs";
    if (!gone)
        kill(hanging, SIGKILL);
}

struct Scenario
{
    const char* name;
    const char* hang; // where the hostile core hangs; "" to read a FIFO no one writes
    std::vector<std::string> arguments;
    bool display = false;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// describe is not among them: it registers the plug-in without calling the core.
const Scenario kScenarios[] = {
    {"ParamsHangingOnResume", "hang=resume", {"params", "--core", "CORE"}},
    // The tool reads the core's record while it holds back standard error.
    {"ParamsHangingInTheCoresEntry", "hang=entry", {"params", "--core", "CORE"}},
    {"RenderHangingInProcessReplacing",
     "hang=process",
     {"render", "in.wav", "out.wav", "--core", "CORE", "--plot", "out.png", "--save-state", "out.state"}},
    // The audio output is written aside by then: the partial file must go too.
    {"RenderHangingWhileSavingTheState",
     "hang=get-chunk",
     {"render", "in.wav", "out.wav", "--core", "CORE", "--save-state", "out.state"}},
    {"ValidateWithAHangingCheck", "hang=resume", {"validate", "--core", "CORE"}},
    {"EditorHangingOnResume", "hang=resume", {"editor", "--core", "CORE"}, true},
    {"RenderReadingAFifo", "", {"render", "fifo", "out.wav"}},
    {"StateShowReadingAFifo", "", {"state", "show", "fifo"}},
};

class StoppedRun : public testing::TestWithParam<std::tuple<Scenario, int>>
{
};

TEST_P(StoppedRun, EndsAtOnceWithOneLineAndLeavesNothingBehind)
{
    const auto& [scenario, signal] = GetParam();
    std::string prefix;
    if (scenario.display)
    {
        bool available = false;
        prefix = displayPrefix(available);
        if (!available)
            GTEST_SKIP() << "no display and no xvfb-run";
    }
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), {48000, {std::vector<float>(48000, 0.25f)}}));
    ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
    const std::string marker = folder.path("hanging");
    std::vector<std::string> arguments;
    for (const auto& argument : scenario.arguments)
        arguments.push_back(argument == "CORE" ? hostileCore() : argument);

    auto tool = folder.start(arguments, hostileEnvironment(scenario.hang, marker) + " " + prefix);
    pid_t target = tool.pid();
    if (*scenario.hang != '\0')
    {
        const pid_t hanging = hangingProcess(marker, tool);
        ASSERT_GT(hanging, 0) << "the core never hung: " << tool.result().err;
        // A check hangs in a child of the tool; under xvfb-run the tool is a child of the prefix.
        if (scenario.display)
            target = hanging;
        std::remove(marker.c_str());
        ASSERT_EQ(kill(target, signal), 0);
        expectStopped(tool, target, signal, folder, {"fifo", "in.wav"});
        expectGone(hanging);
    }
    else
    {
        ASSERT_TRUE(blockedInOpen(tool)) << "the tool never waited for the FIFO: " << tool.result().err;
        ASSERT_EQ(kill(target, signal), 0);
        expectStopped(tool, target, signal, folder, {"fifo", "in.wav"});
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         testing::Combine(testing::ValuesIn(kScenarios), testing::Values(SIGINT, SIGTERM)),
                         [](const testing::TestParamInfo<std::tuple<Scenario, int>>& info)
                         {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == SIGINT ? "_SIGINT" : "_SIGTERM");
                         });

class KilledRun : public testing::TestWithParam<Scenario>
{
};

// Nothing in the tool runs after SIGKILL: its staged folders and partial outputs still go (the core's
// marker file alone stays), and so do its checks.
TEST_P(KilledRun, LeavesNoStagedFolderAndNoCheckRunning)
{
    const Scenario& scenario = GetParam();
    ToolFolder folder;
    const std::string marker = folder.path("hanging");
    std::vector<std::string> arguments;
    for (const auto& argument : scenario.arguments)
        arguments.push_back(argument == "CORE" ? hostileCore() : argument);
    auto tool = folder.start(arguments, hostileEnvironment(scenario.hang, marker));
    const pid_t hanging = hangingProcess(marker, tool);
    ASSERT_GT(hanging, 0) << "the core never hung: " << tool.result().err;
    ASSERT_FALSE(folder.leftovers().empty()) << "the run stages its bundle in its TMPDIR";

    ASSERT_EQ(kill(tool.pid(), SIGKILL), 0);
    ASSERT_TRUE(tool.waitFor(kEndLimit));
    EXPECT_TRUE(waitUntil(kEndLimit, [&] { return folder.leftovers().empty(); }))
        << "left behind: " << folder.leftovers().front();
    EXPECT_TRUE(waitUntil(
        kEndLimit,
        [&] { return folder.files() == std::vector<std::string>{"hanging"} || folder.files().empty(); }))
        << "left behind: " << folder.files().front();
    expectGone(hanging);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, KilledRun,
    testing::Values(Scenario{"Params", "hang=resume", {"params", "--core", "CORE"}},
                    Scenario{"Validate", "hang=resume", {"validate", "--core", "CORE"}},
                    // Its output file is begun by then, and its plot.
                    Scenario{"Render",
                             "hang=process",
                             {"render", "--seconds", "1", "out.wav", "--core", "CORE", "--plot", "out.png"}}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

struct Input
{
    const char* name;
    std::vector<std::string> arguments;
    const char* message; // a part of the one error line
};

void PrintTo(const Input& input, std::ostream* out)
{
    *out << input.name;
}

// A file of `size` bytes that starts with `start` and holds no blocks beyond it.
void makeSparseFile(const std::string& path, const std::string& start, off_t size)
{
    std::ofstream(path, std::ios::binary) << start;
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

class EndlessInput : public testing::TestWithParam<Input>
{
};

// Never read into memory as a whole: a device that never ends fails at its first bytes, a regular
// file beyond the cap before a byte is read, a stream at the cap.
TEST_P(EndlessInput, FailsAtOnceWithOneLine)
{
    const Input& input = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), {48000, {std::vector<float>(4800, 0.25f)}}));
    // A saved state of one chunk, a byte over the cap (2 GiB for the plug-in's state and 1 MiB).
    makeSparseFile(folder.path("huge.state"), std::string("AAXSTATE\1\0\0\0\1\0\0\0", 16),
                   (off_t{1} << 31) + (1 << 20) + 1);
    makeSparseFile(folder.path("huge.mid"), "MThd", (64 << 20) + 1);
    ASSERT_EQ(mkfifo(folder.path("fifo.mid").c_str(), 0600), 0);
    const FifoFeeder feeder(folder.path("fifo.mid"), {'M', 'T', 'h', 'd'}, true);

    auto tool = folder.start(input.arguments);
    ASSERT_TRUE(tool.waitFor(kEndLimit)) << "still reading after " << kEndLimit << " s";
    const auto result = tool.result();
    EXPECT_EQ(result.exitCode, 1);
    const auto errors = lines(result.err);
    ASSERT_EQ(errors.size(), 1u) << result.err;
    EXPECT_NE(errors[0].find(input.message), std::string::npos) << errors[0];
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"fifo.mid", "huge.mid", "huge.state", "in.wav"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EndlessInput,
    testing::Values(
        Input{"StateShowDevZero", {"state", "show", "/dev/zero"}, "/dev/zero is not a saved state"},
        Input{"LoadStateDevZero",
              {"render", "in.wav", "out.wav", "--load-state", "/dev/zero"},
              "/dev/zero is not a saved state"},
        Input{"MidiDevZero", {"render", "in.wav", "out.wav", "--midi", "/dev/zero"}, "no MThd header"},
        Input{"AudioDevZero", {"render", "/dev/zero", "out.wav"}, "cannot read the audio file /dev/zero"},
        Input{"StateOverTheCap",
              {"state", "show", "huge.state"},
              "huge.state is too large for a state file (more than 2049 MiB)"},
        Input{"MidiOverTheCap",
              {"render", "in.wav", "out.wav", "--midi", "huge.mid"},
              "huge.mid is too large for a MIDI file (more than 64 MiB)"},
        Input{"MidiStreamThatNeverEnds",
              {"render", "in.wav", "out.wav", "--midi", "fifo.mid"},
              "fifo.mid is too large for a MIDI file (more than 64 MiB)"}),
    [](const testing::TestParamInfo<Input>& info) { return std::string(info.param.name); });

// A WAV written to a pipe announces no length (its sizes are 0xFFFFFFFF): the tool renders the
// frames that come instead of making room for the four billion bytes announced.
TEST(StreamedInput, AWavFromAPipeRendersTheFramesThatCame)
{
    ToolFolder folder;
    const TestAudio audio{48000, {std::vector<float>(4800, 0.25f)}};
    ASSERT_TRUE(writeTestAudio(folder.path("whole.wav"), audio));
    std::string bytes = fileText(folder.path("whole.wav"));
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    bytes.replace(4, 4, "\xFF\xFF\xFF\xFF");
    bytes.replace(data + 4, 4, "\xFF\xFF\xFF\xFF");
    ASSERT_EQ(mkfifo(folder.path("stream.wav").c_str(), 0600), 0);
    const FifoFeeder feeder(folder.path("stream.wav"), std::vector<char>(bytes.begin(), bytes.end()), false);

    auto tool = folder.start({"render", "stream.wav", "out.wav"});
    ASSERT_TRUE(tool.waitFor(kEndLimit)) << "still reading after " << kEndLimit << " s";
    const auto result = tool.result();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto rendered = readTestAudio(folder.path("out.wav"));
    ASSERT_FALSE(rendered.channels.empty());
    EXPECT_EQ(rendered.channels[0].size(), 4800u);
}

} // namespace
