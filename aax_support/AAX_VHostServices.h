// Forwards the host-services operations to the host's services object, which it obtains from the
// component factory; it does not keep the host unknown.
#pragma once

#include "aax_support/AAX_IHostServices.h"
#include "aax_support/acf/AAX_IACFHostServices.h"

class AAX_VHostServices : public AAX_IHostServices
{
public:
    // Throws ACFException when the host answers a query with success but no pointer.
    explicit AAX_VHostServices(IACFUnknown* hostUnknown);
    ~AAX_VHostServices() override;
    AAX_VHostServices(const AAX_VHostServices&) = delete;
    AAX_VHostServices& operator=(const AAX_VHostServices&) = delete;

    AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note) const override;
    AAX_Result Trace(int32_t priority, const char* message) const override;

private:
    AAX_IACFHostServices* mHostServices = nullptr;
};
