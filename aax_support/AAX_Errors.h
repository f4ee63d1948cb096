// Result codes of the AAX operations, and of the ACF boundary where noted.
#pragma once

#include <cstdint>

using AAX_Result = int32_t;

constexpr AAX_Result AAX_SUCCESS = 0;
constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
constexpr AAX_Result AAX_ERROR_INVALID_STRING_CONVERSION = -20002;
constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;
constexpr AAX_Result AAX_ERROR_UNIMPLEMENTED = -20009;
constexpr AAX_Result AAX_ERROR_NOT_INITIALIZED = -20011;
constexpr AAX_Result AAX_ERROR_STEP_COUNT_TOO_LARGE = -20033;
constexpr AAX_Result AAX_ERROR_CHUNK_DATA_OVERFLOW = -333;

// ACF boundary: the host reads these as 32-bit signed values with the high bit set.
constexpr AAX_Result ACF_E_NOINTERFACE = static_cast<AAX_Result>(0x80000004u);
constexpr AAX_Result ACF_E_POINTER = static_cast<AAX_Result>(0x80000005u);
constexpr AAX_Result ACF_E_UNEXPECTED = static_cast<AAX_Result>(0x8000FFFFu);
