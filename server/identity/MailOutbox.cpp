/*
 * Stores mails as files in one folder and removes them again by recipient. Write takes the file
 * name from the message id and publishes the finished file by a rename. Forget finds mails by the
 * exact "To" line that MailMessage::Text writes, so the two must change together.
 */
#include "server/identity/MailOutbox.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

std::string MailOutbox::Write(const MailMessage& mail) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error is not read here: if the folder is missing, opening the file below fails and
    // throws.
    fs::create_directories(dir_, ec);
    std::string name = mail.messageId.substr(0, mail.messageId.find('@'));
    // Other characters, a '/' among them, become '_', so the name stays a single file inside the
    // folder.
    for (char& c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) c = '_';
    }
    const fs::path final = fs::path(dir_) / (name + ".eml");
    const fs::path temp = fs::path(dir_) / ("." + name + ".tmp");
    {
        // The inner block closes the file before it is renamed.
        std::ofstream out(temp, std::ios::binary);
        if (!out) throw std::runtime_error("cannot write to the mail outbox " + dir_);
        out << mail.Text();
        if (!out.flush()) throw std::runtime_error("cannot write to the mail outbox " + dir_);
    }
    fs::rename(temp, final, ec);
    if (ec) throw std::runtime_error("cannot write to the mail outbox " + dir_);
    return final.string();
}

size_t MailOutbox::Forget(const std::string& to) const {
    namespace fs = std::filesystem;
    const std::string header = "To: <" + to + ">\r\n";
    size_t removed = 0;
    std::error_code ec;
    // A folder that cannot be opened gives an empty loop, so the answer is 0.
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        if (entry.path().extension() != ".eml") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(in.gcount()));
        const auto end = head.find("\r\n\r\n");
        // Only the headers are searched, so a body quoting the line does not count. The + 2 keeps
        // the line end of the last header, which the searched text includes.
        if (end == std::string::npos || head.substr(0, end + 2).find(header) == std::string::npos) continue;
        std::error_code gone;
        if (fs::remove(entry.path(), gone)) ++removed;
    }
    return removed;
}

}  // namespace server
