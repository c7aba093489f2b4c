// bare_http_server BODY_FILE [THREADS]: serves BODY_FILE's bytes to every request on a free loopback
// port and prints its base URL first; for bench/http_front.sh.
#include <fstream>
#include <iostream>
#include <sstream>

#include "bench/tools/BareHttpServer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bare_http_server BODY_FILE [THREADS]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    const int threads = argc > 2 ? std::stoi(argv[2]) : 3;
    bench::BareHttpServer server(body.str(), "application/json; charset=utf-8", threads);
    std::cout << "http://127.0.0.1:" << server.port() << std::endl;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
