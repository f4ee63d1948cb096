// The core's eight programs: a name and a value per parameter each, and which one is current.
#pragma once

#include "ParameterModel.h"

#include <array>
#include <cstddef>

namespace demo
{

constexpr int kProgramCount = 8;
// Names hold at most 23 characters and their NUL.
constexpr std::size_t kProgramNameSize = 24;

struct Program
{
    std::array<char, kProgramNameSize> name{};
    std::array<float, kParameterCount> values{};

    void rename(const char* text);
};

struct ProgramBank
{
    std::array<Program, kProgramCount> programs{};
    int current = 0;
};

// The programs the core ships with, program 0 current.
ProgramBank factoryBank();

} // namespace demo
