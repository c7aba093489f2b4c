/*
 * Finds a day-first date in a challenge's name with a regular expression and rewrites it year
 * first: "5/3/2024" gives "2024-03-05".
 */
#include "server/accounts/ChallengeDate.h"

#include <cstdio>
#include <regex>

namespace server {

namespace {
bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}
}  // namespace

std::string ChallengeDate::FromName(const std::string& challengeName) {
    static const std::regex kPattern(R"(\b(\d{1,2})([/-])(\d{1,2})([/-])(\d{4})\b)");
    std::smatch match;
    // Only the first match counts: if it fails a check below, no later date is tried.
    if (!std::regex_search(challengeName, match, kPattern)) return challengeName;
    if (match[2] != match[4]) return challengeName;
    const int day = std::stoi(match[1]);
    const int month = std::stoi(match[3]);
    const int year = std::stoi(match[5]);
    // The month's range is tested before DaysIn, which indexes its table with it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return challengeName;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace server
