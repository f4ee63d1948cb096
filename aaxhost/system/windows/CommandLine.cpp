#include "aaxhost/system/windows/CommandLine.h"

namespace aaxtool
{

std::wstring quotedArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // Backslashes before the closing quote are doubled.
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

std::wstring commandLine(const std::vector<std::wstring>& words)
{
    std::wstring line;
    for (const auto& word : words)
        line += (line.empty() ? L"" : L" ") + quotedArgument(word);
    return line;
}

} // namespace aaxtool
