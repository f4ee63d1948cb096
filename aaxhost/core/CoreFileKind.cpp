/*
 * Decides from a file's first bytes whether the system's loader could take it as a library for
 * this build. The build's own architecture and format are fixed at compile time, and the file's
 * numbers are compared with them. An ELF file is judged from its first 20 bytes; for a PE file the
 * header is found through an offset and read separately. The first mismatch found becomes the
 * message, and an empty string means that none was found.
 */
#include "aaxhost/core/CoreFileKind.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace aaxtool
{
namespace
{

// ELF e_machine and PE machine numbers of the architectures a core is likely built for.
struct Machine
{
    uint16_t elf;
    uint16_t pe;
    const char* name;
};
// kThisMachine picks its row by position, so a new architecture goes at the end.
constexpr Machine kMachines[] = {
    {62, 0x8664, "x86-64"},
    {3, 0x014C, "x86 (32-bit)"},
    {183, 0xAA64, "ARM64"},
    {40, 0x01C0, "ARM (32-bit)"},
};

#if defined(__x86_64__) || defined(_M_X64)
constexpr Machine kThisMachine = kMachines[0];
#elif defined(__i386__) || defined(_M_IX86)
constexpr Machine kThisMachine = kMachines[1];
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr Machine kThisMachine = kMachines[2];
#else
// Any architecture not tested above counts as 32-bit ARM.
constexpr Machine kThisMachine = kMachines[3];
#endif

#ifdef _WIN32
constexpr bool kLoadsPe = true;
#else
constexpr bool kLoadsPe = false;
#endif

std::string machineName(uint16_t number, bool elf)
{
    for (const auto& machine : kMachines)
        if ((elf ? machine.elf : machine.pe) == number)
            return machine.name;
    // A number outside the table is shown in hex: 8 becomes "machine 0x0008".
    char text[32];
    std::snprintf(text, sizeof(text), "machine 0x%04X", number);
    return text;
}

uint16_t little16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The upper half is widened before the shift, so a high top bit does not land in a signed int's
// sign.
uint32_t little32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(little16(bytes)) | (static_cast<uint32_t>(little16(bytes + 2)) << 16);
}

const std::string kThisKind =
    std::string(kLoadsPe ? "a Windows DLL" : "a Linux shared library") + " for " + kThisMachine.name;

} // namespace

std::string libraryKindProblem(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "it cannot be read";
    std::array<uint8_t, 64> head{};
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    // A file shorter than 64 bytes is no error here; the count tells how much of head is real, the
    // rest being zeros.
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got == 0)
        return "it is empty";

    // 20 bytes reach just past the machine number at 18 and 19. The literal is split because the
    // hex escape would otherwise take in the E.
    if (got >= 20 && std::memcmp(head.data(),
                                 "\x7F"
                                 "ELF",
                                 4) == 0)
    {
        const bool is64 = head[4] == 2;
        const uint16_t type = little16(&head[16]);
        const uint16_t machine = little16(&head[18]);
        const std::string what =
            std::string("an ELF ") + (is64 ? "64" : "32") + "-bit file for " + machineName(machine, true);
        if (kLoadsPe)
            return "it is " + what + ", not " + kThisKind;
        // The width is compared too, as a 32-bit file can carry a 64-bit machine's number.
        if (machine != kThisMachine.elf || is64 != (sizeof(void*) == 8))
            return "it is a library for another architecture (" + what + "); this plug-in loads " + kThisKind;
        if (type != 3) // ET_DYN
            return "it is not a library (an ELF file of type " + std::to_string(type) +
                   ", not a shared object)";
        return {};
    }
    if (got >= 2 && head[0] == 'M' && head[1] == 'Z')
    {
        // The PE header's offset is at 0x3C: "PE\0\0", then the machine.
        const uint32_t offset = got >= 64 ? little32(&head[0x3C]) : 0;
        std::array<uint8_t, 6> pe{};
        // A file under 64 bytes has left the stream in a failed state, in which the next read
        // would fetch nothing.
        file.clear();
        file.seekg(offset);
        file.read(reinterpret_cast<char*>(pe.data()), pe.size());
        // An offset past the end shows as fewer than 6 bytes read: four of signature and two of
        // machine number.
        if (offset == 0 || file.gcount() != 6 || std::memcmp(pe.data(), "PE\0\0", 4) != 0)
            return "it is not a library (an MZ file without a PE header)";
        const uint16_t machine = little16(&pe[4]);
        const std::string what = "a Windows PE file for " + machineName(machine, false);
        if (!kLoadsPe)
            return "it is " + what + ", not " + kThisKind;
        if (machine != kThisMachine.pe)
            return "it is a library for another architecture (" + what + "); this plug-in loads " + kThisKind;
        return {};
    }
    return "it is not a library (neither an ELF nor a PE file)";
}

} // namespace aaxtool
