/*
 * Turns text into the forms the program's driver script reads and writes. It asks the running
 * program, through ZibDesktop's question-and-answer lines, what its controls, fields and cell
 * editor hold, and finds and clicks places on screen that the program reports.
 */
#include "tests/support/gui/FieldInput.h"

#include "tests/support/gui/ZibDesktop.h"

#include <cstdio>

namespace zib::test {

// Only line feed, carriage return and tab are escaped here; a backslash stays as it is.
std::string escapedText(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : std::string(1, c);
    return out;
}

std::string quotedText(const std::string& text)
{
    std::string out = "\"";
    // Quotes and backslashes get a backslash first, and every other character goes through
    // escapedText: a, quote, b, line feed becomes "a\"b\n".
    for (char c : text)
        out += c == '"' || c == '\\' ? std::string("\\") + c : escapedText(std::string(1, c));
    return out + "\"";
}

std::string controlText(ZibDesktop& desktop, int id)
{
    const std::string line = desktop.answer("control " + std::to_string(id), "control ");
    // The text lies between " text=" (6 characters, hence the offsets) and the last " selection=",
    // so a text that holds " selection=" itself still comes out whole.
    const size_t at = line.find(" text="), end = line.rfind(" selection=");
    if (at == std::string::npos || end == std::string::npos) return "?";
    return line.substr(at + 6, end - at - 6);
}

std::string barFieldText(ZibDesktop& desktop, int id)
{
    const std::string line = desktop.answer("field " + std::to_string(id), "field ");
    const size_t at = line.find(" text=");
    return at == std::string::npos ? std::string("?") : line.substr(at + 6);
}

std::string cellEditorText(ZibDesktop& desktop)
{
    const std::string line = desktop.answer("cell-editor text", "cell-editor:");
    const size_t at = line.find(" text=");
    // A line that doesn't start with the shown marker gives "?" even when it carries a text.
    return line.rfind("cell-editor: shown=1 ", 0) != 0 || at == std::string::npos ? std::string("?")
                                                                                  : line.substr(at + 6);
}

bool cellEditorShown(ZibDesktop& desktop)
{
    return desktop.answer("cell-editor", "cell-editor:").rfind("cell-editor: shown=1 ", 0) == 0;
}

int openFirstTrackList(ZibDesktop& desktop, const std::string& code)
{
    if (!desktop.clickOn("list-row 0 2") || !desktop.clickOn("tool 32840")) return -1;
    int found = -1;
    desktop.waitUntil(
        [&] {
            // row counts grid-row lines only, so the other lines of the answer don't shift the row
            // returned.
            int row = 0;
            for (const auto& line : desktop.ask("log-grid 40")) {
                if (line.rfind("grid-row ", 0) != 0) continue;
                if (line.find("|" + code + "|") != std::string::npos) {
                    found = row;
                    return true;
                }
                ++row;
            }
            return false;
        },
        "the event list's first " + code);
    return found;
}

bool clickSpin(ZibDesktop& desktop, const std::string& where, bool up)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(desktop.answer("where " + where, "where:").c_str(), "where: %d %d %d %d", &x, &y, &w,
                    &h) != 4)
        return false;
    // A button at least as wide as it is high is split left and right, otherwise top and bottom,
    // and each click lands mid-way along a quarter: for 40 by 20 at (100,50), up clicks (130,60)
    // and down clicks (110,60).
    if (w >= h)
        desktop.click(up ? x + 3 * w / 4 : x + w / 4, y + h / 2);
    else
        desktop.click(x + w / 2, up ? y + h / 4 : y + 3 * h / 4);
    return true;
}

} // namespace zib::test
