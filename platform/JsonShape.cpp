/*
 * Walks the characters of a JSON text once, with a stack holding one entry for each list or object
 * still open, and returns at the first limit broken. It builds no values and does not check
 * syntax, so quotes and brackets must already pair up. Commas drive the work: in a list they count
 * an entry, in an object they announce the next field name.
 */
#include "platform/JsonShape.h"

#include <set>
#include <vector>

#include "platform/FileRead.h"

namespace Tavrik::Engine {

namespace {

struct Container {
    bool list = false;
    // Stays 0 for an empty list, becomes 1 at the first content and grows with each comma: [7,8,9]
    // goes 1, 2, 3.
    size_t elements = 0;
    bool expectKey = false;  // in an object, the next string is a field name
    std::set<std::string> keys;
};

constexpr size_t kMaxDepth = 64;

}  // namespace

std::string CheckJsonShape(const std::string& text, size_t maxListLength) {
    std::vector<Container> stack;
    int line = 1;
    auto at = [&line](const std::string& why) {
        return "line " + std::to_string(line) + ": " + why;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == '"') {
            // A string: a field name when an object waits for one.
            size_t start = i + 1;
            // An escape skips the character after it, so an escaped quote does not end the string.
            // i stops on the closing quote and the outer loop steps past it.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '\n')
                    ++line;
            }
            if (!stack.empty() && stack.back().list && stack.back().elements == 0)
                stack.back().elements = 1;
            if (!stack.empty() && !stack.back().list && stack.back().expectKey) {
                std::string key = text.substr(start, i - start);
                // Cleared so that a string after the colon is read as a value; the next comma sets
                // it again.
                stack.back().expectKey = false;
                if (!stack.back().keys.insert(key).second)
                    return at("the field '" + CutToken(key) + "' is given twice");
            }
            continue;
        }
        if (c == '[' || c == '{') {
            if (!stack.empty() && stack.back().list && stack.back().elements == 0)
                stack.back().elements = 1;
            // Tested before the push: 64 open containers pass and the 65th is refused.
            if (stack.size() >= kMaxDepth)
                return at("lists and objects nest deeper than " + std::to_string(kMaxDepth));
            Container next;
            next.list = c == '[';
            next.expectKey = c == '{';
            stack.push_back(std::move(next));
            continue;
        }
        if (c == ']' || c == '}') {
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        if (stack.empty()) continue;
        Container& top = stack.back();
        if (c == ',') {
            if (top.list) {
                if (++top.elements > maxListLength)
                    return at("a list has more than " + std::to_string(maxListLength) + " entries");
            } else {
                top.expectKey = true;
            }
            continue;
        }
        if (top.list && top.elements == 0 && c != ' ' && c != '\t' && c != '\r') top.elements = 1;
    }
    return {};
}

}  // namespace Tavrik::Engine
