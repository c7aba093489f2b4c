// trivia-server: the game's back end on its own. See --help.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <termios.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/TriviaServer.h"
#include "server/accounts/AccountCommands.h"
#include "server/admin/Operators.h"
#include "server/content/Content.h"
#include "server/core/ServerContext.h"
#include "server/game/economy/EconomyCommands.h"
#include "server/http/ApiError.h"
#include "server/identity/SmtpMailer.h"
#include "server/store/SqliteStore.h"

namespace {

// Printed alone after an unknown option; for --help and for an unmatched sub-command the economy
// and account command texts follow it.
constexpr const char* kHelp =
    R"(trivia-server: the game back-end service, the question service and the sign-in simulator.

Usage:
  trivia-server [--port P] [--db FILE|URL] [--redis URL] [--host ADDRESS] [--assets DIR] [--pictures DIR]
                [--videos DIR] [--threads N] [--simulator] [--smtp URL] [--mail-from ADDRESS]
  trivia-server import-questions FILE [--db FILE]
  trivia-server set-title-data KEY FILE [--db FILE]
  trivia-server new-season STATISTIC [--db FILE]
  trivia-server grant-item PLAYER ITEM [KEY=VALUE...] [--db FILE]
  trivia-server set-catalog VERSION FILE [--db FILE]
  trivia-server add-operator NAME [--db FILE]
  trivia-server winners [--csv] [--db FILE]
  trivia-server --help

Serving (the default):
  Prints its base URL (http://HOST:PORT) as the first line of output, then serves until SIGINT or
  SIGTERM, and stops cleanly.
  --port P        port to listen on; 0 (the default) takes a free one
  --db FILE       the SQLite database, created and migrated when needed (default trivia-server.db)
  --db URL        a PostgreSQL database instead (postgresql://USER@HOST:PORT/DB or
                  postgresql:///DB?host=SOCKET_DIR), migrated when needed; any number of servers may
                  share it (with --redis), behind a load balancer (scripts/cluster.sh)
  --redis URL     Redis (redis://HOST:PORT[/DB] or unix:///PATH) for what several servers share:
                  leaderboards, counters, change notifications; without it they stay in memory
  --threads N     request workers (default 64)
  --host ADDRESS  address to listen on (default 127.0.0.1, loopback only)
  --assets DIR    content seeded into a new database: DIR/title-data/*.json, DIR/questions/*.json
                  and DIR/pictures/*.svg (default: the project's assets folder, or $TRIVIA_ASSETS)
  --pictures DIR  rendered PNG pictures served under /pictures/ (default <build>/pictures, or
                  $TRIVIA_PICTURES; scripts/render-pictures.sh writes them)
  --videos DIR    sponsors' videos served under /videos/ with byte ranges (default <build>/videos, or
                  $TRIVIA_VIDEOS; scripts/make-videos.sh writes them)
  --smtp URL      sends the password-reset mails through this SMTP relay:
                  smtp://[USER[:PASSWORD]@]HOST[:PORT] (STARTTLS when offered; required when a
                  password goes to another machine) or smtps://...; the password may instead be in
                  $TRIVIA_SMTP_PASSWORD (then no process listing shows it). Without --smtp the mails
                  are .eml files in outbox/ beside the database
  --mail-from ADDRESS  the sender of those mails (default no-reply@trivia.invalid)
  --simulator     serves the /simulator/ routes, the desktop stand-in for platform sign-in; they hand
                  any caller a credential for any account, so leave them out (the default) wherever
                  anyone but you can reach the server

Content (also while servers run on the same database; each sees the change within 0.1 s):
  import-questions FILE   adds the question records of FILE (a JSON array, or an object with a
                          "questions" array); a record whose "ID" is in the bank replaces it.
                          Every record is checked first: one bad record imports nothing.
  set-title-data KEY FILE stores the whole text of FILE as the title-data value of KEY.

Console:
  add-operator NAME       adds an operator of the web console at <base>/admin/ (or sets a new
                          password for NAME, closing its sessions); the password (8 characters or
                          more) is read from a prompt, or as the first line of standard input. The
                          console answers 404 until an operator exists.

The protocol of every endpoint is in docs/protocol.md.
)";

// Compares argv[i] with the whole name, and on a match takes the next argument as the value by
// advancing the caller's i, so the loop's own ++i then steps past it. With "--port 8080" at i = 1,
// value becomes "8080", i becomes 2 and the loop goes on at 3. On false, i and value are
// untouched, so main can try the next name. A repeated option overwrites the earlier value.
bool Option(int& i, int argc, char** argv, const char* name, std::string& value) {
    if (std::strcmp(argv[i], name) != 0) return false;
    // Ends in main's handler with status 1, whereas an unknown option gives status 2.
    if (i + 1 >= argc) throw std::runtime_error(std::string(name) + " needs a value");
    value = argv[++i];
    return true;
}

// Reads in binary mode so that the bytes arrive unchanged. An empty file gives an empty string:
// inserting no characters only sets the fail state of the string stream, which str() ignores.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asks twice with the echo off on a terminal; otherwise takes the first line of the input.
std::string ReadPassword() {
    std::string password;
    // Piped input is read once, with no prompt and no confirmation; if it is already at its end,
    // the password returned is empty.
    if (!isatty(STDIN_FILENO)) {
        std::getline(std::cin, password);
        return password;
    }
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    // Only the echo bit changes in the copy; the untouched settings in old are what gets restored
    // below.
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string again;
    // The prompts go to standard error, so standard output carries only the command's result.
    std::cerr << "Password: " << std::flush;
    std::getline(std::cin, password);
    std::cerr << "\nPassword again: " << std::flush;
    std::getline(std::cin, again);
    std::cerr << std::endl;
    // Restored before the two entries are compared, because the mismatch throws and would
    // otherwise leave the terminal without echo.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    if (password != again) throw std::runtime_error("the two passwords differ");
    return password;
}

// Runs one sub-command directly on the database, without starting a server. The caller guarantees
// that args is not empty, since args[0] is read at once. Each branch here wants an exact number of
// arguments; a command with too few or too many falls through to the two command runners and, if
// neither takes it, to the help text and status 2. Failures are thrown and become status 1 in
// main.
int Content(const std::vector<std::string>& args, const std::string& db) {
    // Declared before the context built on it, so it is destroyed after it.
    auto store = server::TriviaServer::OpenStore(db);
    server::ServerContext context(*store, "");
    if (args[0] == "import-questions" && args.size() == 2) {
        // With exceptions turned off, bad JSON comes back as a discarded value, and the error
        // below can name the file.
        const auto value = nlohmann::json::parse(ReadFile(args[1]), nullptr, false);
        if (value.is_discarded()) throw std::runtime_error(args[1] + " is not valid JSON");
        const size_t count = context.content().ImportQuestions(value);
        std::cout << "imported " << count << " questions; the bank holds "
                  << context.content().QuestionCount() << std::endl;
        return 0;
    }
    if (args[0] == "set-title-data" && args.size() == 3) {
        // The text is passed on unparsed, unlike the question file above.
        context.content().SetTitleData(args[1], ReadFile(args[2]));
        std::cout << "title data \"" << args[1] << "\" set" << std::endl;
        return 0;
    }
    if (args[0] == "add-operator" && args.size() == 2) {
        // The password is an argument, so it is read before Add runs: two differing entries throw
        // and no operator is added or changed.
        server::Operators::Add(*store, args[1], ReadPassword(), context.NowMillis());
        std::cout << "operator \"" << args[1] << "\" can sign in at <base>/admin/" << std::endl;
        return 0;
    }
    // The test is whether a status came back, not what it is, so a status of 0 also ends the
    // command here. An empty result hands the arguments to the next runner.
    if (auto status = server::RunEconomyCommand(args, context, std::cout)) return *status;
    if (auto status = server::RunAccountCommand(args, context, std::cout)) return *status;
    std::cerr << kHelp << server::EconomyCommandsHelp() << server::AccountCommandsHelp();
    return 2;
}

// Blocks until the server has stopped. The order matters throughout: block the signals, build the
// server, print its URL, start the watcher, run, then join the watcher.
int Serve(server::TriviaServerOptions options) {
    if (options.simulator && options.host != "127.0.0.1" && options.host != "localhost" &&
        options.host != "::1")
        std::cerr << "trivia-server: warning: --simulator on " << options.host
                  << " lets anyone who reaches it sign in as any player\n";
    // Signals are taken by a watcher thread, so that the stop runs outside a signal handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before the server and the watcher are created, because a new thread inherits the
    // mask of its creator. In a thread that left them unblocked, either signal would take its
    // default action and end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    server::TriviaServer trivia(std::move(options));
    // The flush in endl matters: output to a pipe is buffered, and a script waiting for the URL
    // would see nothing while Run blocks.
    std::cout << trivia.baseUrl() << std::endl;
    // Captures signals and trivia by reference; both are locals of this function, which is why the
    // thread is joined before returning.
    std::thread watcher([&] {
        int signal = 0;
        // Takes a single signal. A second one during the stop stays blocked and pending, so it
        // does not cut the stop short.
        sigwait(&signals, &signal);
        trivia.Stop();
    });
    trivia.Run();
    // Run also ends when listening fails; wake the watcher then.
    pthread_kill(watcher.native_handle(), SIGTERM);
    // After an ordinary stop the watcher has already had its signal, and the SIGTERM just sent has
    // no effect because it is blocked there. The join keeps trivia alive until Stop has returned,
    // and destroying a thread that was not joined would terminate the process.
    watcher.join();
    return 0;
}

}  // namespace

// Reads the whole command line before acting: any positional argument selects a sub-command, none
// means serving. Options may therefore stand before or after the command and its arguments.
int main(int argc, char** argv) {
    try {
        server::TriviaServerOptions options;
        std::vector<std::string> positional;
        // The port and thread count are collected as text, so that an empty string means "not
        // given" and the defaults in options stay.
        std::string port;
        std::string threads;
        std::string value;
        // The branches with empty bodies do their work in the condition: Option stores the value
        // and moves i. The test for a leading dash has to stay behind all known names.
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                // One write: a reader that stops early (grep -q) then meets no broken pipe half-way.
                std::cout << std::string(kHelp) + server::EconomyCommandsHelp() +
                                 server::AccountCommandsHelp()
                          << std::flush;
                return 0;
            } else if (Option(i, argc, argv, "--port", port)) {
            } else if (Option(i, argc, argv, "--db", options.dbPath)) {
            } else if (Option(i, argc, argv, "--redis", options.redisUrl)) {
            } else if (Option(i, argc, argv, "--threads", threads)) {
            } else if (Option(i, argc, argv, "--host", options.host)) {
            } else if (Option(i, argc, argv, "--assets", options.assetsDir)) {
            } else if (Option(i, argc, argv, "--videos", options.videosDir)) {
            } else if (Option(i, argc, argv, "--pictures", options.picturesDir)) {
            } else if (Option(i, argc, argv, "--smtp", options.smtpUrl)) {
            } else if (Option(i, argc, argv, "--mail-from", options.mailFrom)) {
            } else if (std::strcmp(argv[i], "--simulator") == 0) {
                options.simulator = true;
            } else if (std::strcmp(argv[i], "--no-simulator") == 0) {
                options.simulator = false;  // the old default's opt-out, still accepted
            } else if (std::strcmp(argv[i], "--csv") == 0) {
                // Kept among the positionals so that the command sees it in args. It also counts
                // towards args.size(), so "import-questions FILE --csv" no longer matches its
                // branch.
                positional.emplace_back(argv[i]);  // an option of the winners listing
            } else if (argv[i][0] == '-') {
                // An argument like level=-5 does not start with a dash and still reaches its
                // command as a positional.
                std::cerr << "unknown option " << argv[i] << "\n\n" << kHelp;
                return 2;
            } else {
                positional.emplace_back(argv[i]);
            }
        }
        if (!port.empty()) {
            // The digit and length tests run first, so stoi can neither meet a stray character nor
            // overflow. "99999" passes both and fails the range test, "100000" fails on length,
            // and "-1" fails on its dash.
            if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 ||
                std::stoi(port) > 65535) {
                throw std::runtime_error("--port takes a number from 0 to 65535");
            }
            options.port = std::stoi(port);
        }
        if (!threads.empty()) {
            // Four digits cannot exceed 9999, so only the lower bound needs a test: "0" is refused
            // by value and "10000" by length.
            if (threads.find_first_not_of("0123456789") != std::string::npos || threads.size() > 4 ||
                std::stoi(threads) < 1) {
                throw std::runtime_error("--threads takes a number from 1 to 9999");
            }
            options.threads = std::stoi(threads);
        }
        // An unset variable gives a null pointer and leaves smtpPassword as it was.
        if (const char* password = std::getenv("TRIVIA_SMTP_PASSWORD")) options.smtpPassword = password;
        // The form "Name <name@domain>" is refused for its space and brackets. A line break would
        // split the header line that carries the sender.
        if (options.mailFrom.find('@') == std::string::npos ||
            options.mailFrom.find_first_of("\r\n<> ") != std::string::npos)
            throw std::runtime_error("--mail-from takes a bare address (name@domain)");
        // Checked before the database is opened, so that a mistyped relay changes nothing.
        if (!options.smtpUrl.empty()) (void)server::SmtpRelay::Parse(options.smtpUrl);
        // Sub-commands receive only the database path; the other options have been checked by now
        // but have no effect on them.
        if (!positional.empty()) return Content(positional, options.dbPath);
        return Serve(std::move(options));
    } catch (const server::ApiError& e) {
        // Errors from option values, sub-commands and start-up end here or in the handler below,
        // as one line on standard error with status 1.
        std::cerr << "trivia-server: " << e.what() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "trivia-server: " << e.what() << std::endl;
        return 1;
    }
}
