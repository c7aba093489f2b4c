/*
 * Sends a GET for a picture through the given transport and, when the reply comes, decodes the
 * body into a shared Texture for done, which gets a null picture on failure.
 */
#include "engine/net/PictureDownload.h"

#include <memory>

#include "engine/gfx/PictureCodec.h"

namespace engine {

HttpRequestId DownloadPicture(HttpTransport& transport, std::string url, PictureCompletion done) {
    return transport.Send(HttpRequest::Get(std::move(url), {{"Accept", "image/*"}}),
                          [done = std::move(done)](const HttpResponse& response) {
                              // Without a receiver the body is not even decoded.
                              if (!done) return;
                              if (!response.ok()) {
                                  done(response, nullptr);
                                  return;
                              }
                              std::string reason;
                              auto picture = PictureCodec::Decode(response.body, &reason);
                              if (!picture) {
                                  // The response arrives as const, so the decoder's reason goes
                                  // into a copy; result and status stay as they came.
                                  HttpResponse copy = response;
                                  copy.error = "not a picture: " + reason;
                                  done(copy, nullptr);
                                  return;
                              }
                              done(response, std::make_shared<Texture>(std::move(*picture)));
                          });
}

}  // namespace engine
