/*
 * Serves pages of the question bank. Both query parameters pass through PositiveParam, which
 * throws a bad-request error, before the content object of the ServerContext is asked for the
 * page. The handler holds a reference to the context, so the context must outlive the routes.
 */
#include "server/questions/QuestionRoutes.h"

#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/http/ApiError.h"
#include "server/http/HttpServer.h"

namespace server {

namespace {
// A positive decimal integer of at most nine digits, nothing else.
int64_t PositiveParam(const JsonRequest& req, const char* name) {
    if (!req.HasParam(name))
        throw ApiError::BadRequest(std::string("missing query parameter \"") + name + "\"");
    const std::string text = req.Param(name);
    // Nine digits cannot overflow std::stoll, and text without digits, on which it would throw, is
    // refused here. "007" passes as 7, "-1" fails here, "0" at the check below.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        throw ApiError::BadRequest(std::string("query parameter \"") + name +
                                   "\" must be a positive integer");
    }
    const int64_t value = std::stoll(text);
    if (value < 1)
        throw ApiError::BadRequest(std::string("query parameter \"") + name + "\" must be at least 1");
    return value;
}
}  // namespace

void RegisterQuestionRoutes(ServerContext& context, HttpServer& http) {
    http.Get("/public/questions", [&context](JsonRequest& req) -> JsonReply {
        const int64_t limit = PositiveParam(req, "limit");
        const int64_t page = PositiveParam(req, "page");
        return context.content().QuestionPage(limit, page);
    });
}

}  // namespace server
