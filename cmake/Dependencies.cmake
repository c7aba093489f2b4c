# Every outside library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
find_package(ZLIB REQUIRED)
# Asio and Beast are header-only (libboost-dev).
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
find_package(simdjson QUIET)

# The base library (engine/log, json, text, crypto) is what the client and the server share.
add_library(trivia_deps_base INTERFACE)
add_library(trivia::deps::base ALIAS trivia_deps_base)
target_link_libraries(trivia_deps_base INTERFACE
  spdlog::spdlog nlohmann_json::nlohmann_json PkgConfig::UTF8PROC OpenSSL::Crypto Threads::Threads)
if(simdjson_FOUND)
  target_link_libraries(trivia_deps_base INTERFACE simdjson::simdjson)
  target_compile_definitions(trivia_deps_base INTERFACE TRIVIA_HAVE_SIMDJSON=1)
endif()

# The rest of the engine: window, pictures, sound, video and the HTTP client.
add_library(trivia_deps_engine INTERFACE)
add_library(trivia::deps::engine ALIAS trivia_deps_engine)
target_link_libraries(trivia_deps_engine INTERFACE
  base SDL2::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER
  PkgConfig::FFMPEG CURL::libcurl PNG::PNG Threads::Threads)

# The server's own storage and HTTP stack, over the base library only.
add_library(trivia_deps_server INTERFACE)
add_library(trivia::deps::server ALIAS trivia_deps_server)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
target_link_libraries(trivia_deps_server INTERFACE
  base SQLite::SQLite3 PkgConfig::LIBPQ PkgConfig::HIREDIS PkgConfig::HTTPLIB PkgConfig::SODIUM OpenSSL::SSL
  OpenSSL::Crypto Threads::Threads Boost::headers PkgConfig::BROTLIENC ZLIB::ZLIB
  # libcurl speaks SMTP (with STARTTLS and AUTH) for the identity provider's mail (--smtp).
  CURL::libcurl)
