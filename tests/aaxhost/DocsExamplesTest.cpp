// The command examples of README.md and docs/*.md, run against the built tool: a page that shows
// what the tool prints stays true while the tool changes. Each example is a test case of its own,
// which CTest names after its page and line (DocsExample.PrintsWhatThePageShows/README.md:107).
//
// The rules (docs/aaxhost.md, "Conventions", says them in a sentence):
// - An example is a line of a code block (indented or fenced) that starts with "$ " and runs the
//   tool: `aaxhost`, or a path whose last part is `aaxhost` or `aaxhost.exe`, after `xvfb-run` and
//   its options or `wine-run.sh` where the page writes them. A line ending in "\" goes on in the
//   next. Other lines of a code block (synopses such as `aaxhost render IN OUT [...]`, listings)
//   are no examples, nor is a "$ " line of another program.
// - The lines under it, up to the next "$ " line or the block's end, are what it prints. Those
//   that start with "aaxhost: " are the tool's lines on standard error (the lines there that start
//   so: a core or Wine may print others), the rest its standard output. A line "..." or "…" stands
//   for any number of lines of the stream of the line above it (of the line below it, at the
//   top). Apart from that the lines shown are the whole stream, one after the other. An example
//   shown without output is run for its exit code alone.
// - Lines are compared word by word (a run of spaces counts as one): every word exactly, except
//   the figures that vary from run to run: a time glued to its "s" (a check's "0.6s"), every figure
//   of a "Wall time:" line (seconds and real-time factor) and the random part of a temporary name
//   (aaxhost-bundle-XXXXXX). The Windows tool's backslashes count as slashes.
// - The exit code must be 0, or not 0 where an "aaxhost: error:" line is shown, unless a marker
//   says which.
// - A marker, the HTML comment `<!-- example: DIRECTIVE; ... -->` just before a code block, holds
//   for every example in it: `needs FILE` skips them where FILE is not there (a Linux library: also
//   where the tool cannot load one, as on Windows), `skip REASON` always skips them, `exits N`
//   expects exit code N; `file NAME` makes the block no example but the file NAME in the folder
//   of every example of the page.
// - Each example runs in a folder of its own, after the earlier commands of its block (a diff
//   after the renders it compares), with the files the examples name: in.wav (`aaxhost generate
//   --audio in.wav --seconds 2`: 2 s of a 440 Hz sine at half scale, mono, 48 kHz), song.mid (see
//   songFile), takes/a.wav and takes/b.wav (as in.wav), and what scripts/run-main-job.sh leaves
//   in out/.
// - `xvfb-run` is left out where the test has a display; of a pipeline only the tool's part runs.
#include "TestMaterial.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// A line a page shows under a command: output, or a gap ("..." or "…").
struct ShownLine
{
    int line = 0; // on the page
    std::string text;
    bool gap = false;
};

// How the tool runs for a command of a page.
struct Invocation
{
    bool tool = false;    // the command runs the tool
    bool display = false; // behind xvfb-run
    std::vector<std::string> arguments;
    std::vector<bool> patterns; // per argument: holds an unquoted * or ? for the shell to expand
    std::string cannotRun;      // why the test cannot run it, or empty
};

struct Command
{
    int line = 0;
    std::string text; // as the page writes it, continuation lines joined
    Invocation invocation;
    std::vector<ShownLine> shown;
};

struct Markers
{
    std::vector<std::string> needs;
    std::string skip;
    std::optional<int> exitCode;
    std::string file;
};

struct CodeBlock
{
    std::vector<Command> commands; // the tool's
    Markers markers;
};

struct PageFile
{
    std::string name;
    std::string text;
};

struct Page
{
    std::string name; // "README.md", "docs/aaxhost.md"
    std::vector<std::shared_ptr<const CodeBlock>> blocks;
    std::shared_ptr<std::vector<PageFile>> files = std::make_shared<std::vector<PageFile>>();
    std::vector<std::string> problems; // what reading the page could not make sense of
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isBlank(const std::string& line)
{
    return trimmed(line).empty();
}

int indentOf(const std::string& line)
{
    return static_cast<int>(std::min(line.find_first_not_of(' '), line.size()));
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool isGap(const std::string& text)
{
    const auto line = trimmed(text);
    return line == "..." || line == "…";
}

// The words of a shell command: quotes and backslashes as the shell reads them; the operators
// (| > < ; &) as words of their own, flagged.
struct ShellWord
{
    std::string text;
    bool op = false;
    bool pattern = false;
};

std::vector<ShellWord> shellWords(const std::string& text)
{
    std::vector<ShellWord> words;
    ShellWord word;
    bool inWord = false;
    auto flush = [&]
    {
        if (inWord)
            words.push_back(word);
        word = ShellWord();
        inWord = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\'')
        {
            const auto end = std::min(text.find('\'', i + 1), text.size());
            word.text += text.substr(i + 1, end - i - 1);
            i = end;
            inWord = true;
        }
        else if (c == '"')
        {
            for (++i; i < text.size() && text[i] != '"'; ++i)
            {
                if (text[i] == '\\' && i + 1 < text.size() && std::strchr("\"\\$`", text[i + 1]) != nullptr)
                    ++i;
                word.text += text[i];
            }
            inWord = true;
        }
        else if (c == '\\' && i + 1 < text.size())
        {
            word.text += text[++i];
            inWord = true;
        }
        else if (c == ' ' || c == '\t')
            flush();
        else if (std::strchr("|<>;&", c) != nullptr)
        {
            flush();
            ShellWord op{std::string(1, c), true, false};
            while (i + 1 < text.size() && std::strchr("|<>&", text[i + 1]) != nullptr)
                op.text += text[++i];
            words.push_back(op);
        }
        else
        {
            word.pattern = word.pattern || c == '*' || c == '?';
            word.text += c;
            inWord = true;
        }
    }
    flush();
    return words;
}

Invocation invocationOf(const std::string& command)
{
    const auto words = shellWords(command);
    Invocation invocation;
    std::size_t i = 0;
    if (i < words.size() && words[i].text == "xvfb-run")
    {
        invocation.display = true;
        for (++i; i < words.size() && startsWith(words[i].text, "-"); ++i)
            if (words[i].text.size() == 2 && std::strchr("senfp", words[i].text[1]) != nullptr)
                ++i; // an option with its value in the next word
    }
    if (i < words.size() && (words[i].text == "wine" || fs::path(words[i].text).filename() == "wine-run.sh"))
        ++i;
    if (i >= words.size() || words[i].op)
        return invocation;
    const auto program = fs::path(words[i].text).filename().string();
    invocation.tool = program == "aaxhost" || program == "aaxhost.exe";
    for (++i; invocation.tool && i < words.size(); ++i)
    {
        const auto& word = words[i];
        if (!word.op)
        {
            invocation.arguments.push_back(word.text);
            invocation.patterns.push_back(word.pattern);
        }
        else if (word.text == "|" || startsWith(word.text, ">"))
            break; // the tool's part of a pipeline, or its output where the page sends it
        else if (word.text == "<")
        {
            invocation.cannotRun =
                "it reads its standard input from a file, which the test's runs do not give";
            break;
        }
        else
        {
            invocation.cannotRun = "it runs more than the tool (" + word.text + "): write each command apart";
            break;
        }
    }
    return invocation;
}

// "<!-- example: needs FILE; exits 1 -->": the directives, or a problem.
std::string readMarker(const std::string& text, Markers& markers)
{
    const auto body =
        trimmed(text.substr(std::strlen("<!-- example:"), text.rfind("-->") - std::strlen("<!-- example:")));
    std::istringstream directives(body);
    for (std::string directive; std::getline(directives, directive, ';');)
    {
        directive = trimmed(directive);
        const auto space = directive.find(' ');
        const auto word = directive.substr(0, space);
        const auto rest = space == std::string::npos ? "" : trimmed(directive.substr(space + 1));
        if (word == "needs" && !rest.empty())
            markers.needs.push_back(rest);
        else if (word == "skip" && !rest.empty())
            markers.skip = rest;
        else if (word == "exits" && !rest.empty() &&
                 rest.find_first_not_of("0123456789") == std::string::npos)
            markers.exitCode = std::stoi(rest);
        else if (word == "file" && !rest.empty())
            markers.file = rest;
        else
            return "unknown directive '" + directive + "' (needs FILE, skip REASON, exits N, file NAME)";
    }
    return "";
}

// The lines of a code block: (line on the page, text without the block's indentation).
using BlockLines = std::vector<std::pair<int, std::string>>;

void readBlock(Page& page, const BlockLines& lines, const Markers& markers)
{
    if (!markers.file.empty())
    {
        std::string text;
        for (const auto& line : lines)
            text += line.second + "\n";
        page.files->push_back({markers.file, text});
        return;
    }
    auto block = std::make_shared<CodeBlock>();
    block->markers = markers;
    bool inCommand = false; // the lines shown belong to a command of the tool
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto& [number, text] = lines[i];
        if (!startsWith(text, "$ "))
        {
            if (inCommand)
                block->commands.back().shown.push_back({number, text, isGap(text)});
            continue;
        }
        Command command;
        command.line = number;
        command.text = text.substr(2);
        while (!command.text.empty() && command.text.back() == '\\' && i + 1 < lines.size())
        {
            command.text.pop_back();
            command.text += " " + trimmed(lines[++i].second);
        }
        command.invocation = invocationOf(command.text);
        inCommand = command.invocation.tool;
        if (inCommand)
            block->commands.push_back(command);
        else if (command.text.find("aaxhost") != std::string::npos)
            page.problems.push_back(page.name + ":" + std::to_string(number) +
                                    ": the command names aaxhost, but its program is not the tool "
                                    "(aaxhost, or a path to it): " +
                                    command.text);
    }
    for (auto& command : block->commands)
        while (!command.shown.empty() && isBlank(command.shown.back().text))
            command.shown.pop_back();
    if (!block->commands.empty())
        page.blocks.push_back(block);
    else if (!markers.needs.empty() || !markers.skip.empty() || markers.exitCode)
        page.problems.push_back(page.name + ": a marker before line " + std::to_string(lines.front().first) +
                                " stands before a block without examples");
}

Page readPage(const std::string& path, const std::string& name)
{
    Page page;
    page.name = name;
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty())
        page.problems.push_back("cannot read " + path);

    std::optional<Markers> pending;
    int pendingLine = 0;
    bool afterBlank = true; // an indented code block starts after a blank line (or a marker)
    for (std::size_t i = 0; i < lines.size();)
    {
        const auto text = trimmed(lines[i]);
        const auto dropIndent = [](const std::string& line, int indent)
        { return line.substr(static_cast<std::size_t>(std::min(indent, indentOf(line)))); };
        BlockLines block;
        if (startsWith(text, "<!-- example:") && text.size() > 16 && text.substr(text.size() - 3) == "-->")
        {
            pending = Markers();
            pendingLine = static_cast<int>(i) + 1;
            const auto problem = readMarker(text, *pending);
            if (!problem.empty())
                page.problems.push_back(page.name + ":" + std::to_string(pendingLine) + ": " + problem);
            afterBlank = true;
            ++i;
            continue;
        }
        if (startsWith(text, "```") || startsWith(text, "~~~"))
        {
            const auto fence = text.substr(0, 3);
            const int indent = indentOf(lines[i]);
            for (++i; i < lines.size() && !startsWith(trimmed(lines[i]), fence); ++i)
                block.emplace_back(static_cast<int>(i) + 1, dropIndent(lines[i], indent));
            ++i;
            afterBlank = false;
        }
        else if (afterBlank && !isBlank(lines[i]) && indentOf(lines[i]) >= 4)
        {
            const int indent = indentOf(lines[i]);
            for (; i < lines.size() && (isBlank(lines[i]) || indentOf(lines[i]) >= 4); ++i)
                block.emplace_back(static_cast<int>(i) + 1, dropIndent(lines[i], indent));
            while (isBlank(block.back().second))
                block.pop_back();
            afterBlank = true;
        }
        else
        {
            if (pending && !isBlank(lines[i]))
            {
                page.problems.push_back(page.name + ":" + std::to_string(pendingLine) +
                                        ": the marker stands before no code block");
                pending.reset();
            }
            afterBlank = isBlank(lines[i]);
            ++i;
            continue;
        }
        if (!block.empty())
            readBlock(page, block, pending.value_or(Markers()));
        pending.reset();
    }
    return page;
}

const std::vector<Page>& pages()
{
    static const std::vector<Page> read = []
    {
        std::vector<Page> found{readPage(testFile(AAXHOST_README), "README.md")};
        std::vector<fs::path> docs;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(testFile(AAXHOST_DOCS), error))
            if (entry.path().extension() == ".md")
                docs.push_back(entry.path());
        std::sort(docs.begin(), docs.end());
        for (const auto& doc : docs)
            found.push_back(readPage(doc.string(), "docs/" + doc.filename().string()));
        return found;
    }();
    return read;
}

struct Example
{
    std::string page;
    std::shared_ptr<const CodeBlock> block;
    std::size_t index = 0; // of the command in its block
    std::shared_ptr<const std::vector<PageFile>> files;

    const Command& command() const { return block->commands[index]; }
    std::string where() const { return page + ":" + std::to_string(command().line); }
};

// The name CTest gives the case: "DocsExample.PrintsWhatThePageShows/docs/aaxhost.md:434".
void PrintTo(const Example& example, std::ostream* out)
{
    *out << example.where();
}

std::vector<Example> examples()
{
    std::vector<Example> found;
    for (const auto& page : pages())
        for (const auto& block : page.blocks)
            for (std::size_t i = 0; i < block->commands.size(); ++i)
                found.push_back({page.name, block, i, page.files});
    return found;
}

// The files the examples name.

// 480 ticks per quarter note, format 0: 120 BPM in 4/4, then from 1 s (quarter 2) 150 BPM in 3/4;
// a C4 on every quarter note for 16 of them.
std::vector<uint8_t> songFile()
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events{
        {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, // 500000 us per quarter note
        {0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}},
        {960, {0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80}}, // 400000 us
        {960, {0xFF, 0x58, 0x04, 3, 2, 24, 8}}};
    for (uint32_t quarter = 0; quarter < 16; ++quarter)
    {
        events.push_back({quarter * 480, {0x90, 60, 100}});
        events.push_back({quarter * 480 + 240, {0x80, 60, 0}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return midiFileBytes(events);
}

// Runs the tool to make a file; answers what went wrong, or nothing.
std::string make(const ToolFolder& folder, const std::vector<std::string>& arguments)
{
    const auto result = folder.run(arguments);
    if (result.exitCode == 0)
        return "";
    std::string command = "aaxhost";
    for (const auto& argument : arguments)
        command += " " + argument;
    return "making the examples' files: " + command + " exited with " + std::to_string(result.exitCode) +
           ": " + result.err;
}

struct Fixture
{
    const char* name; // a file, or a folder ending in "/" (its files)
    std::string (*make)(const ToolFolder& folder);
};

const Fixture kFixtures[] = {
    {"in.wav",
     [](const ToolFolder& folder) {
         return make(folder, {"generate", "--audio", "in.wav", "--seconds", "2"});
     }},
    {"song.mid",
     [](const ToolFolder& folder)
     {
         writeFileBytes(folder.path("song.mid"), songFile());
         return std::string();
     }},
    {"takes/",
     [](const ToolFolder& folder)
     {
         fs::create_directories(folder.path("takes"));
         auto error = make(folder, {"generate", "--audio", "takes/a.wav", "--seconds", "2"});
         return error.empty() ? make(folder, {"generate", "--audio", "takes/b.wav", "--seconds", "2"})
                              : error;
     }},
    // What the main job leaves (scripts/run-main-job.sh).
    {"out/",
     [](const ToolFolder& folder)
     {
         fs::create_directories(folder.path("out"));
         auto error = make(folder, {"generate", "--audio", "out/input.wav", "--seconds", "4", "--frequency",
                                    "440", "--channels", "1", "--midi", "out/retrigger.mid", "--tempo", "120",
                                    "--note-every", "1.25"});
         if (!error.empty())
             return error;
         return make(folder, {"render", "out/input.wav", "out/output.wav", "--layout", "mono-stereo",
                              "--midi", "out/retrigger.mid", "--tempo", "120", "--set", "Rate=0.6834",
                              "--set", "Depth=0.8", "--set", "Stereo phase=1", "--plot", "out/output.png",
                              "--save-state", "out/output.aaxstate"});
     }},
};

bool namesFixture(const Command& command, const std::string& fixture)
{
    const bool folder = fixture.back() == '/';
    for (const auto& argument : command.invocation.arguments)
        if (argument == fixture || (folder && startsWith(argument, fixture)))
            return true;
    return false;
}

// "*" and "?" in the last part of an argument, matched against the folder's files as a shell does.
bool wildcardMatches(const std::string& pattern, const std::string& name)
{
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == '*')
        return wildcardMatches(pattern.substr(1), name) ||
               (!name.empty() && wildcardMatches(pattern, name.substr(1)));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
           wildcardMatches(pattern.substr(1), name.substr(1));
}

std::vector<std::string> expanded(const Invocation& invocation, const ToolFolder& folder)
{
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < invocation.arguments.size(); ++i)
    {
        const auto& argument = invocation.arguments[i];
        std::vector<std::string> matches;
        if (invocation.patterns[i])
        {
            const auto slash = argument.rfind('/');
            const auto folderPart =
                slash == std::string::npos ? std::string() : argument.substr(0, slash + 1);
            std::error_code error;
            for (const auto& entry :
                 fs::directory_iterator(folder.path(folderPart.empty() ? "." : folderPart), error))
                if (wildcardMatches(argument.substr(folderPart.size()), entry.path().filename().string()))
                    matches.push_back(folderPart + entry.path().filename().string());
            std::sort(matches.begin(), matches.end());
        }
        if (matches.empty())
            arguments.push_back(argument);
        else
            arguments.insert(arguments.end(), matches.begin(), matches.end());
    }
    return arguments;
}

// Comparing what the tool printed with what the page shows.

std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// A line's words with the figures that vary from run to run made the same.
std::vector<std::string> comparable(const std::string& line)
{
    static const std::regex time("[0-9]+(\\.[0-9]+)?s");
    static const std::regex number("[0-9]+(\\.[0-9]+)?");
    static const std::regex temporary("aaxhost-([a-z]+)-[A-Za-z0-9]{6}");
    auto words = wordsOf(line);
    const bool wallTime = words.size() >= 2 && words[0] == "Wall" && words[1] == "time:";
    for (auto& word : words)
    {
        word = std::regex_replace(word, temporary, "aaxhost-$1-XXXXXX");
        if (wallTime)
            word = std::regex_replace(word, number, "#");
        else if (std::regex_match(word, time))
            word = "#s";
    }
    return words;
}

// The shown lines (gaps standing for any number of lines) against the whole of what was printed.
bool linesMatch(const std::vector<ShownLine>& shown, const std::vector<std::string>& printed)
{
    std::vector<std::vector<std::string>> printedWords;
    for (const auto& line : printed)
        printedWords.push_back(comparable(line));
    // matches[i][j]: shown lines from i match printed lines from j.
    std::vector<std::vector<char>> matches(shown.size() + 1, std::vector<char>(printed.size() + 1, 0));
    matches[shown.size()][printed.size()] = 1;
    for (std::size_t i = shown.size(); i-- > 0;)
    {
        const auto words = comparable(shown[i].text);
        for (std::size_t j = printed.size() + 1; j-- > 0;)
            if (shown[i].gap)
                matches[i][j] = matches[i + 1][j] || (j < printed.size() && matches[i][j + 1]);
            else
                matches[i][j] = j < printed.size() && words == printedWords[j] && matches[i + 1][j + 1];
    }
    return matches[0][0] != 0;
}

// Where the page parts from what was printed: the first shown line that no match of the lines
// above it lets follow, or the end of the shown lines when the output goes on.
std::string mismatch(const std::string& page, const std::string& stream, const std::vector<ShownLine>& shown,
                     const std::vector<std::string>& printed)
{
    // reached[i][j]: shown lines before i match printed lines before j.
    std::vector<std::vector<char>> reached(shown.size() + 1, std::vector<char>(printed.size() + 1, 0));
    reached[0][0] = 1;
    std::size_t deepest = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        const auto words = comparable(shown[i].text);
        for (std::size_t j = 0; j <= printed.size(); ++j)
        {
            if (!reached[i][j])
                continue;
            if (shown[i].gap)
                std::fill(reached[i + 1].begin() + static_cast<std::ptrdiff_t>(j), reached[i + 1].end(), 1);
            else if (j < printed.size() && words == comparable(printed[j]))
                reached[i + 1][j + 1] = 1;
        }
        if (std::find(reached[i + 1].begin(), reached[i + 1].end(), 1) != reached[i + 1].end())
            deepest = i + 1;
    }
    std::ostringstream message;
    message << "its " << stream << " is not what the page shows:\n  ";
    if (shown.empty())
        message << "the page shows none of it";
    else if (deepest == shown.size())
        message << "it goes on after the last line shown, " << page << ":" << shown.back().line
                << " (\"...\" stands for lines left out)";
    else
        message << page << ":" << shown[deepest].line << " shows a line it does not print there:\n    "
                << trimmed(shown[deepest].text);
    message << "\n  it printed (" << printed.size() << " lines):";
    for (const auto& line : printed)
        message << "\n    " << line;
    return message.str();
}

std::vector<std::string> printedLines(const std::string& text, bool toolLinesOnly)
{
    std::vector<std::string> found;
    for (auto line : lines(text))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (windowsTool())
            std::replace(line.begin(), line.end(), '\\', '/');
        if (!toolLinesOnly || startsWith(line, "aaxhost: "))
            found.push_back(line);
    }
    while (!found.empty() && isBlank(found.back()))
        found.pop_back();
    return found;
}

bool isToolLine(const ShownLine& line)
{
    return startsWith(trimmed(line.text), "aaxhost: ");
}

// Which exit code the page expects: a number, or -1 for any but 0.
int expectedExit(const Command& command, const Markers& markers)
{
    if (markers.exitCode)
        return *markers.exitCode;
    const bool error =
        std::any_of(command.shown.begin(), command.shown.end(),
                    [](const ShownLine& line) { return startsWith(trimmed(line.text), "aaxhost: error:"); });
    return error ? -1 : 0;
}

bool exitAsExpected(int exitCode, int expected)
{
    return expected == -1 ? exitCode != 0 : exitCode == expected;
}

std::string describeExit(int expected)
{
    return expected == -1 ? "an exit code other than 0" : "exit code " + std::to_string(expected);
}

class DocsExample : public testing::TestWithParam<Example>
{
};

} // namespace

// Every page is read as the rules above say: markers it knows, and every command of the tool in a
// form the test can run.
TEST(DocsExamples, PagesReadAsExamples)
{
    std::size_t count = 0;
    for (const auto& page : pages())
    {
        for (const auto& problem : page.problems)
            ADD_FAILURE() << problem;
        for (const auto& block : page.blocks)
            count += block->commands.size();
    }
    EXPECT_GT(count, 0u) << "no example found in " << testFile(AAXHOST_README) << " or "
                         << testFile(AAXHOST_DOCS);
}

TEST_P(DocsExample, PrintsWhatThePageShows)
{
    const auto& example = GetParam();
    const auto& block = *example.block;
    const auto& command = example.command();
    if (!block.markers.skip.empty())
        GTEST_SKIP() << example.where() << " is not run: " << block.markers.skip;
    // A Linux library by its extension: a Windows path check would find the Linux file through
    // Wine's drive, where the Windows tool cannot load it.
    for (const auto& need : block.markers.needs)
        if (fs::path(need).extension() == ".so" && !linuxCoreUsable(need))
            GTEST_SKIP() << example.where() << " needs " << need
                         << ", which is not here or not a library this tool loads";
    if (!command.invocation.cannotRun.empty())
        GTEST_SKIP() << example.where() << " is not run: " << command.invocation.cannotRun;

    ToolFolder folder;
    for (const auto& need : block.markers.needs)
        if (fs::path(need).extension() != ".so" &&
            !fs::exists(fs::path(need).is_absolute() ? need : folder.path(need)))
            GTEST_SKIP() << example.where() << " needs " << need << ", which this system does not have";
    for (const auto& file : *example.files)
    {
        std::ofstream out(folder.path(file.name), std::ios::binary);
        out << file.text;
    }
    for (const auto& fixture : kFixtures)
        for (std::size_t i = 0; i <= example.index; ++i)
            if (namesFixture(block.commands[i], fixture.name))
            {
                ASSERT_EQ(fixture.make(folder), "");
                break;
            }

    // The block's commands up to this one, in order, in the one folder.
    ToolResult result;
    for (std::size_t i = 0; i <= example.index; ++i)
    {
        const auto& step = block.commands[i];
        const auto where = example.page + ":" + std::to_string(step.line);
        // The tests run on a display of their own (CTest's xvfb-run; the desktop on Windows): an
        // example's xvfb-run gets one only where there is none.
        std::string prefix;
        if (step.invocation.display && !windowsTool() && std::getenv("DISPLAY") == nullptr)
        {
            bool available = false;
            prefix = displayPrefix(available);
            if (!available)
                GTEST_SKIP() << where << " needs an X display";
        }
        result = folder.run(expanded(step.invocation, folder), prefix);
        const int expected = expectedExit(step, block.markers);
        if (i < example.index)
            ASSERT_TRUE(exitAsExpected(result.exitCode, expected))
                << where << ": $ " << step.text << "\n  before this example: exited with " << result.exitCode
                << " where the page expects " << describeExit(expected) << "\n"
                << result.err;
        else
            EXPECT_TRUE(exitAsExpected(result.exitCode, expected))
                << where << ": $ " << step.text << "\n  exited with " << result.exitCode
                << " where the page expects " << describeExit(expected) << "\n"
                << result.err;
    }
    if (command.shown.empty())
        return;

    // Each shown line to its stream; a gap to the stream of the line above it (below it, at the top).
    std::vector<ShownLine> out, err;
    for (std::size_t i = 0; i < command.shown.size(); ++i)
    {
        const auto& line = command.shown[i];
        std::optional<bool> toErr;
        for (std::size_t j = i + 1; j-- > 0 && !toErr;)
            if (!command.shown[j].gap)
                toErr = isToolLine(command.shown[j]);
        for (std::size_t j = i; j < command.shown.size() && !toErr; ++j)
            if (!command.shown[j].gap)
                toErr = isToolLine(command.shown[j]);
        (toErr.value_or(false) ? err : out).push_back(line);
    }
    const auto printedOut = printedLines(result.out, false);
    const auto printedErr = printedLines(result.err, true);
    EXPECT_TRUE(linesMatch(out, printedOut)) << example.where() << ": $ " << command.text << "\n"
                                             << mismatch(example.page, "standard output", out, printedOut);
    EXPECT_TRUE(linesMatch(err, printedErr))
        << example.where() << ": $ " << command.text << "\n"
        << mismatch(example.page, "standard error (the tool's own lines)", err, printedErr);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsExample, testing::ValuesIn(examples()));
