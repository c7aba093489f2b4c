#pragma once
// Texts compared as an operator reads them: lower case, with the accents of Spanish letters taken
// off, so that "musica" finds "Música" and "Si" equals "sí".
#include <string>

namespace server {

class TextFold {
  public:
    [[nodiscard]] static std::string Fold(const std::string& text);
};

}  // namespace server
