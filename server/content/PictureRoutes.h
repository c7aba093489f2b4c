#pragma once
// GET "/pictures/NAME.png" (and "/pictures/FOLDER/NAME.png"): the pictures the content links to,
// PNGs from the rendered pictures folder, SVGs from the assets' pictures folder. Names are letters, digits,
// '-' and '_' only, so no request reaches outside that folder.
#include <string>

namespace server {

class HttpServer;

void RegisterPictureRoutes(HttpServer& http, const std::string& pngDir, const std::string& svgDir);

}  // namespace server
