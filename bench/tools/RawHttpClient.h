#pragma once
// A lean keep-alive HTTP/1.1 client for loopback benchmarks: one blocking socket, requests written
// as prepared bytes, answers read by Content-Length. Its own cost stays near a Redis client's, so
// that a round trip measures the server rather than the client library.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace bench {

class RawHttpClient {
  public:
    explicit RawHttpClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot connect");
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawHttpClient() { close(fd_); }
    RawHttpClient(const RawHttpClient&) = delete;
    RawHttpClient& operator=(const RawHttpClient&) = delete;

    [[nodiscard]] static std::string PostBytes(const std::string& path, const std::string& token,
                                               const std::string& body) {
        return "POST " + path +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nX-Session-Token: " + token +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // Sends the prepared request and answers the body of the reply (status 200 only).
    const std::string& Send(const std::string& request) {
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send failed");
            sent += static_cast<size_t>(n);
        }
        size_t end;
        while ((end = in_.find("\r\n\r\n")) == std::string::npos) Receive();
        if (in_.compare(9, 3, "200") != 0) throw std::runtime_error("status " + in_.substr(9, 3));
        const size_t at = in_.find("Content-Length: ");
        const size_t length = at < end ? std::stoul(in_.substr(at + 16, 20)) : 0;
        while (in_.size() < end + 4 + length) Receive();
        body_.assign(in_, end + 4, length);
        in_.erase(0, end + 4 + length);
        return body_;
    }

  private:
    void Receive() {
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) throw std::runtime_error("connection closed");
        in_.append(buffer, static_cast<size_t>(n));
    }
    int fd_ = -1;
    std::string in_, body_;
};

}  // namespace bench
