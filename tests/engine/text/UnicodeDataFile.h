/*
 * Unpacks the test data through a bzcat pipe and turns its hex columns into UTF-8 strings, one
 * array for each data line.
 */
#pragma once
// Reads Unicode's own NormalizationTest.txt (Debian's unicode-data, bzip2-compressed) as lines of
// five UTF-8 columns: source, NFC, NFD, NFKC, NFKD.
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace test {

using NormalizationCase = std::array<std::string, 5>;

inline std::vector<NormalizationCase> ReadNormalizationTest() {
    const char* path = "/usr/share/unicode/NormalizationTest.txt.bz2";
    std::vector<NormalizationCase> cases;
    // A missing file gives an empty vector, which the normalisation test takes as its cue to skip.
    if (!std::filesystem::exists(path)) return cases;
    FILE* pipe = ::popen("bzcat /usr/share/unicode/NormalizationTest.txt.bz2", "r");
    if (!pipe) return cases;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        // Comment lines start with '#' and part headings with '@'; neither holds a case.
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        NormalizationCase c;
        std::istringstream fields(line);
        std::string field;
        for (size_t i = 0; i < 5 && std::getline(fields, field, ';'); ++i) {
            // A field lists hex code points separated by blanks: "0044 0307" appends two
            // characters to c[i].
            std::istringstream hex(field);
            std::string cp;
            while (hex >> cp) engine::Utf8::Append(c[i], static_cast<char32_t>(std::stoul(cp, nullptr, 16)));
        }
        cases.push_back(std::move(c));
    }
    ::pclose(pipe);
    return cases;
}

}  // namespace test
