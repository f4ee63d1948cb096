/*
 * Feeds module paths to corehost::locateCore and checks the core path, the DLL directory and
 * whether the result fits its buffers. When a folder name contains the text Plug-Ins in exactly
 * that letter case, the DLL directory ends with that folder and the core path is relative to it.
 * Otherwise the core path is the full path beside the module and no DLL directory is given. The
 * table runs once per separator; the later tests cover a foreign separator and the length limits.
 */
#include "core_host/CorePathRule.h"

#include <gtest/gtest.h>

namespace
{

struct PathCase
{
    const char* name;
    const char* modulePath; // written with '\\'; the same case is also run with '/'
    const char* corePath;
    const char* dllDirectory;
};

const PathCase kCases[] = {
    {"bundle under the plug-ins folder", R"(X:\Audio\Plug-Ins\Bundle\Contents\x64\Mod.aaxplugin)",
     R"(Bundle\Contents\x64\LKH Ombrette.dll)", R"(X:\Audio\Plug-Ins)"},
    {"several levels up", R"(C:\Program Files\Common\Plug-Ins\Vendor\Suite\B.aaxplugin\Contents\x64\M.dll)",
     R"(Vendor\Suite\B.aaxplugin\Contents\x64\LKH Ombrette.dll)", R"(C:\Program Files\Common\Plug-Ins)"},
    {"directly inside", R"(D:\Plug-Ins\Mod.aaxplugin)", "LKH Ombrette.dll", R"(D:\Plug-Ins)"},
    {"no plug-ins folder", R"(E:\Other\Bundle\Mod.aaxplugin)", R"(E:\Other\Bundle\LKH Ombrette.dll)", ""},
    {"other letter case", R"(E:\Audio\plug-ins\Bundle\Mod.aaxplugin)",
     R"(E:\Audio\plug-ins\Bundle\LKH Ombrette.dll)", ""},
    {"upper case", R"(E:\Audio\PLUG-INS\Bundle\Mod.aaxplugin)",
     R"(E:\Audio\PLUG-INS\Bundle\LKH Ombrette.dll)", ""},
    {"first occurrence wins", R"(F:\Plug-Ins\A\Plug-Ins\B\Mod.aaxplugin)", R"(A\Plug-Ins\B\LKH Ombrette.dll)",
     R"(F:\Plug-Ins)"},
    {"longer folder name matches as text", R"(G:\Plug-InsExtra\B\Mod.aaxplugin)", R"(B\LKH Ombrette.dll)",
     R"(G:\Plug-InsExtra)"},
    {"module file named like the folder", R"(H:\Lib\Plug-Ins.aaxplugin)", R"(H:\Lib\LKH Ombrette.dll)", ""},
};

std::string withSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == '\\')
            c = separator;
    return text;
}

} // namespace

TEST(CorePathRule, TableWithBothSeparators)
{
    for (const char separator : {'\\', '/'})
    {
        for (const auto& c : kCases)
        {
            SCOPED_TRACE(std::string(c.name) + " with '" + separator + "'");
            const auto location = corehost::locateCore(withSeparator(c.modulePath, separator), separator);
            EXPECT_TRUE(location.fits);
            EXPECT_EQ(location.corePath, withSeparator(c.corePath, separator));
            EXPECT_EQ(location.dllDirectory, withSeparator(c.dllDirectory, separator));
        }
    }
}

TEST(CorePathRule, OtherSeparatorIsAnOrdinaryCharacter)
{
    // A backslash in a POSIX path is part of a folder name, not a folder boundary.
    const auto location = corehost::locateCore(R"(/opt/a\Plug-Ins\b/Mod.so)", '/');
    // The match is on text inside a folder name, so the folder a\Plug-Ins\b counts and ends at the
    // next '/'. Were the backslash a boundary, the result would be b/LKH Ombrette.dll under
    // /opt/a\Plug-Ins.
    EXPECT_EQ(location.corePath, "LKH Ombrette.dll");
    EXPECT_EQ(location.dllDirectory, R"(/opt/a\Plug-Ins\b)");
}

TEST(CorePathRule, PathsThatDoNotFitTheBuffersAreRefused)
{
    // 1005 letters and two slashes make 1007 characters; the 16 of the file name bring them to
    // 1023.
    const std::string folder = "/" + std::string(1024 - 1 - 16 - 2, 'a') + "/";
    // folder + "LKH Ombrette.dll" is exactly 1023 characters: it fits with its NUL.
    const auto fitting = corehost::locateCore(folder + "m", '/');
    EXPECT_TRUE(fitting.fits);
    EXPECT_EQ(fitting.corePath.size(), 1023u);

    // Two more characters give 1025, past the limit.
    const auto tooLong = corehost::locateCore("/b" + folder + "m", '/');
    EXPECT_FALSE(tooLong.fits);

    // The DLL directory /Plug-Ins is short here; the relative path alone, 1020 + 1 + 16 = 1037
    // characters, causes the refusal.
    const auto relativeTooLong = corehost::locateCore("/Plug-Ins/" + std::string(1020, 'c') + "/m", '/');
    EXPECT_FALSE(relativeTooLong.fits);
}
