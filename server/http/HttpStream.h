#pragma once
// A long-lived response (server-sent events and the like): its header goes out when the stream route
// returns, and every Send afterwards is one chunk on the wire. A stream holds no thread while it
// waits; Send and Close may be called from any thread, also after the client has gone.
#include <functional>
#include <string>

namespace server {

class HttpStream {
  public:
    virtual ~HttpStream() = default;
    // Queues the bytes as one chunk; false (and nothing sent) once the stream is closed. Bytes that
    // queue up behind a client that stopped reading close the stream rather than grow without bound.
    virtual bool Send(std::string bytes) = 0;
    // Ends the response (the final chunk); the connection then serves its next request.
    virtual void Close() = 0;
    [[nodiscard]] virtual bool open() const = 0;
    // Runs once when the stream closes for any reason (Close, the client leaving, the server stopping),
    // on a thread of the front: it must not block.
    virtual void OnClosed(std::function<void()> callback) = 0;
};

}  // namespace server
