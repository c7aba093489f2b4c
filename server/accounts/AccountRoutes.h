#pragma once
// The account API's routes, under the server's base URL beside the question service:
// POST /public/register, /public/login, /public/refresh-token, /public/winner (JSON), and the
// web form's POST /forms/formResponse (URL-encoded, one "entry.N" field).
namespace server {

class AccountService;
class HttpServer;

void RegisterAccountRoutes(AccountService& accounts, HttpServer& http);

}  // namespace server
