/*
 * Runs a small subset of shell syntax over in-memory strings. parseShellLine splits a line into
 * steps joined by ;, && or ||, each holding a pipeline of word lists. runShellLine walks the
 * steps, passes each stage's output to the next, handles common text filters itself and hands the
 * other commands to the caller's callback.
 */
#include "simdevice/tool/DeviceShell.h"

#include <regex>
#include <sstream>

namespace kelvora::fakes {

namespace {

// endWord drops words that match, such as "2>&1" or ">/dev/null", so commands do not see them as
// arguments.
bool isRedirection(const std::string& word) {
    static const std::regex pattern(R"(^[0-9]?>>?(/dev/null|&[0-9])$)");
    return std::regex_match(word, pattern);
}

// A final newline adds no extra empty line: "a\nb" and "a\nb\n" both give two lines. joinLines
// ends every line with a newline, so filtered output is uniform.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::string joinLines(const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls) out += l + "\n";
    return out;
}

// A basic (non -E) grep pattern in ECMAScript form: \| is alternation, bare | + ? ( ) literal.
std::string basicToEcma(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            // Basic and ECMAScript patterns treat these characters the opposite way, so the
            // backslash is swapped: `a\|b+` becomes `a|b\+`. Other escapes, such as `\.`, keep
            // their backslash.
            char n = pattern[++i];
            if (n == '|' || n == '(' || n == ')' || n == '+' || n == '?' || n == '{' || n == '}') out += n;
            else out += std::string("\\") + n;
        } else if (c == '|' || c == '+' || c == '?' || c == '(' || c == ')' || c == '{' || c == '}') {
            out += std::string("\\") + c;
        } else {
            out += c;
        }
    }
    return out;
}

ToolOutput grep(const ShellWords& w, const std::string& input) {
    bool extended = false, fixed = false, ignoreCase = false, invert = false, quiet = false, count = false;
    std::vector<std::string> patterns;
    size_t i = 1;
    for (; i < w.size(); ++i) {
        const std::string& a = w[i];
        if (a == "-e" && i + 1 < w.size()) {
            // -e may be given several times; a line matches if any of the patterns does.
            patterns.push_back(w[++i]);
        } else if (a.size() > 1 && a[0] == '-' && patterns.empty()) {
            for (char c : a.substr(1)) {
                if (c == 'E') extended = true;
                else if (c == 'F') fixed = true;
                else if (c == 'i') ignoreCase = true;
                else if (c == 'v') invert = true;
                else if (c == 'q') quiet = true;
                else if (c == 'c') count = true;
            }
        } else {
            break;
        }
    }
    if (patterns.empty()) {
        if (i >= w.size()) return ToolOutput::fail("grep: no pattern\n", 2);
        // Without -e, the first word that is not an option is the pattern. Words after it are not
        // read, as the search covers only the piped input.
        patterns.push_back(w[i]);
    }
    std::vector<std::regex> regexes;
    try {
        for (const std::string& p : patterns) {
            // With -F, special characters are escaped so that they match themselves: "a.b" becomes
            // "a\.b". -F takes precedence over -E.
            std::string ecma = fixed ? std::regex_replace(p, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
                                     : extended ? p : basicToEcma(p);
            auto flags = std::regex::ECMAScript;
            if (ignoreCase) flags |= std::regex::icase;
            regexes.emplace_back(ecma, flags);
        }
    } catch (const std::regex_error&) {
        return ToolOutput::fail("grep: bad regex\n", 2);
    }
    std::vector<std::string> kept;
    for (const std::string& line : lines(input)) {
        bool hit = false;
        for (const std::regex& r : regexes) hit = hit || std::regex_search(line, r);
        // With -v, hit and invert must differ, so the lines without a match are kept.
        if (hit != invert) kept.push_back(line);
    }
    ToolOutput out;
    // The code follows the kept lines even with -q or -c, so `grep -q x && cmd` depends on whether
    // a line was kept, not on what was printed.
    out.code = kept.empty() ? 1 : 0;
    if (count) out.out = std::to_string(kept.size()) + "\n";
    else if (!quiet) out.out = joinLines(kept);
    return out;
}

// Accepts both `-n 5` and `-5`, and the first one found wins. The callers raise negative counts to
// 0.
long countArg(const ShellWords& w, long fallback) {
    for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "-n" && i + 1 < w.size()) return std::stol(w[i + 1]);
        if (w[i].size() > 1 && w[i][0] == '-' && std::isdigit(static_cast<unsigned char>(w[i][1]))) return std::stol(w[i].substr(1));
    }
    return fallback;
}

} // namespace

std::vector<ShellStep> parseShellLine(const std::string& line) {
    // One step exists from the start, so endCommand can always use steps.back().
    std::vector<ShellStep> steps(1);
    ShellWords words;
    std::string word;
    // Tells an empty quoted argument from no word at all: `input text ''` yields three words, the
    // last one empty.
    bool inWord = false;
    auto endWord = [&] {
        if (inWord && !isRedirection(word)) words.push_back(word);
        word.clear();
        inWord = false;
    };
    auto endCommand = [&] {
        endWord();
        // Empty commands are not stored, so a trailing `;` leaves a step with an empty pipeline,
        // which runShellLine skips.
        if (!words.empty()) steps.back().pipeline.push_back(words);
        words.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            if (i + 1 < line.size()) {
                // A backslash before a newline continues the line, so neither character is added.
                if (line[i + 1] != '\n') word += line[i + 1];
                ++i;
            }
            inWord = true;
        } else if (c == '\'') {
            size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) throw std::runtime_error("/system/bin/sh: syntax error: unterminated quoted string");
            // Quoted text is added to the current word rather than ending it: `a'b c'd` gives the
            // single word "ab cd".
            word += line.substr(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                // Inside double quotes a backslash escapes only these characters; before any other
                // it stays in the word, so `"\d"` keeps both characters.
                if (line[j] == '\\' && j + 1 < line.size() && std::string("$`\"\\\n").find(line[j + 1]) != std::string::npos) ++j;
                word += line[j];
            }
            if (j >= line.size()) throw std::runtime_error("/system/bin/sh: syntax error: unterminated quoted string");
            i = j;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            endWord();
        } else if (c == '|' && i + 1 < line.size() && line[i + 1] == '|') {
            // The doubled operators are tested before the single |, which would otherwise take
            // `||` for two pipes.
            endCommand();
            steps.push_back({"||", {}});
            ++i;
        } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
            endCommand();
            steps.push_back({"&&", {}});
            ++i;
        } else if (c == '|') {
            // No new step is added, so the next command becomes a further stage of the same
            // pipeline.
            endCommand();
        } else if (c == ';') {
            endCommand();
            steps.push_back({";", {}});
        } else {
            word += c;
            inWord = true;
        }
    }
    endCommand();
    return steps;
}

ToolOutput runShellLine(const std::string& line,
                        const std::function<ToolOutput(const ShellWords&, const std::string&)>& command) {
    std::vector<ShellStep> steps;
    try {
        steps = parseShellLine(line);
    } catch (const std::runtime_error& e) {
        // The whole line is parsed before anything runs, so a syntax error means that no command
        // is carried out.
        return ToolOutput::fail(std::string(e.what()) + "\n", 2);
    }
    ToolOutput total;
    int last = 0;
    for (const ShellStep& step : steps) {
        if (step.pipeline.empty()) continue;
        // A skipped step leaves last as it was. In `a && b || c` with a failing, b is skipped,
        // last is still not 0 and c runs.
        if (step.connector == "&&" && last != 0) continue;
        if (step.connector == "||" && last == 0) continue;
        std::string input;
        ToolOutput stage;
        for (const ShellWords& w : step.pipeline) {
            const std::string& name = w[0];
            if (name == "grep" || name == "egrep") {
                ShellWords g = w;
                // The flag goes in behind the name because grep reads its options from index 1.
                if (name == "egrep") g.insert(g.begin() + 1, "-E");
                stage = grep(g, input);
            } else if (name == "head") {
                auto ls = lines(input);
                // The minimum keeps resize from adding empty lines when the input is shorter than
                // the count.
                ls.resize(std::min<size_t>(ls.size(), static_cast<size_t>(std::max(0L, countArg(w, 10)))));
                stage = ToolOutput::ok(joinLines(ls));
            } else if (name == "tail") {
                auto ls = lines(input);
                size_t n = static_cast<size_t>(std::max(0L, countArg(w, 10)));
                if (ls.size() > n) ls.erase(ls.begin(), ls.end() - static_cast<long>(n));
                stage = ToolOutput::ok(joinLines(ls));
            } else if (name == "cat" && w.size() == 1) {
                stage = ToolOutput::ok(input);
            } else if (name == "wc" && w.size() == 2 && w[1] == "-l") {
                stage = ToolOutput::ok(std::to_string(lines(input).size()) + "\n");
            } else {
                stage = command(w, input);
            }
            // Error text is collected from every stage, while only the last stage's output and
            // exit code count for the step.
            total.err += stage.err;
            input = stage.out;
        }
        total.out += stage.out;
        last = stage.code;
    }
    // The line's code is that of the last step that ran, or 0 if none did.
    total.code = last;
    return total;
}

} // namespace kelvora::fakes
