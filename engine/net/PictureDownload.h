#pragma once
// A GET that expects a picture: on success the body is decoded into a texture. A success whose
// body is not a picture keeps the Success result with a null texture and the decoder's reason in
// the response's error text, so callers decide what an undecodable answer means.
#include <functional>
#include <string>

#include "engine/core/Texture.h"
#include "engine/net/HttpTransport.h"

namespace engine {

using PictureCompletion = std::function<void(const HttpResponse& response, TexturePtr picture)>;

HttpRequestId DownloadPicture(HttpTransport& transport, std::string url, PictureCompletion done);

}  // namespace engine
