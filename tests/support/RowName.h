#pragma once

#include <cctype>
#include <string>

// A table row's description as a test name: GoogleTest takes only letters,
// digits and underscores there.
inline std::string rowTestName(const char* description)
{
    std::string name;
    for (const char c : std::string(description))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
