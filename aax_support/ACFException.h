// An ACF result raised as an exception: a host query that reported success without a pointer.
// The module's entry points catch it and answer the host with a failure.
#pragma once

#include "aax_support/acf/ACFTypes.h"

#include <exception>

class ACFException : public std::exception
{
public:
    explicit ACFException(acfRESULT result) : mResult(result) {}
    acfRESULT Result() const { return mResult; }
    const char* what() const noexcept override { return "ACF host call failed"; }

private:
    acfRESULT mResult;
};
