// libFuzzer harness for quelta-boxsim's scenario files: any text is applied
// or refused, and a refusal quotes the text with its raw bytes escaped.
#include <cstdint>
#include <string>

#include "boxsim/box.h"
#include "boxsim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t now = 0;
    boxsim::Box box([&now] { return now; });
    std::string error;
    boxsim::ApplyScenario(std::string(reinterpret_cast<const char*>(data), size), &box, &error);
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            __builtin_trap();
    return 0;
}
