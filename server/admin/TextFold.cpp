/*
 * Folds UTF-8 text for comparison in one pass over its bytes, replacing the listed accented
 * letters and lowercasing the rest.
 */
#include "server/admin/TextFold.h"

#include <cctype>
#include <map>

namespace server {

std::string TextFold::Fold(const std::string& text) {
    static const std::map<std::string, char> kAccents = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ñ", 'n'},
        {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each listed letter takes two bytes in UTF-8, hence the two-byte lookup: "í" is C3 AD and
        // comes out as "i".
        if (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) {
            const auto it = kAccents.find(text.substr(i, 2));
            if (it != kAccents.end()) {
                out += it->second;
                ++i;
                continue;
            }
        }
        // tolower is undefined for most negative values, which a plain char may hold; hence the
        // cast.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return out;
}

}  // namespace server
