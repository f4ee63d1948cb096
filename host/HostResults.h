// Result codes of the host's own refusals, beside the ACF and AAX codes the plug-in shares.
#pragma once

#include "aax_support/acf/ACFTypes.h"

namespace aaxhost
{

// An argument the host cannot use: a null pointer, or an object the host did not make.
constexpr acfRESULT kResultInvalidArgument = static_cast<acfRESULT>(0x80070057u);
// CreateComponent for a class the host does not make (or has been told not to make).
constexpr acfRESULT kResultClassNotAvailable = static_cast<acfRESULT>(0x80040111u);
// CreateComponent with an outer unknown: the host's objects are never aggregated.
constexpr acfRESULT kResultNoAggregation = static_cast<acfRESULT>(0x80040110u);

} // namespace aaxhost
