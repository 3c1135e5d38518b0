// Turns every ```cpp block of a Markdown file (a list item's too, its indentation taken off) into
// one C++ source file, which the build then compiles and links, so a snippet of the README that no
// longer compiles fails the build:
//   kestrova_readme_snippets README.md OUTPUT.cpp HEADER...
//
// The rule for a block:
// - its #include lines go to the top of the file, before every HEADER (the toolkit's public
//   headers), so a block needs no include of the toolkit's own;
// - the rest goes into a namespace of its own, named after the block's first line, with #line
//   directives, so a compiler's message names the README's line;
// - a block with a line that begins, at the left margin, with "int main(" or "TEST(" is a whole
//   file (a program, or a test file) and is placed there as it stands: its main is then an
//   ordinary function of that namespace, so it must return its status itself;
// - any other block is a fragment: statements, placed as the body of a function `void Snippet()`.
// A block must compile as it stands: no elided parts.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CBlock {
    int firstLine = 0;  // the README's line number of the block's first line of code
    std::vector<std::string> lines;
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The line without the spaces, tabs and carriage return at its end.
std::string TrimEnd(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// A fence that closes a block: backticks alone, at least three.
bool IsClosingFence(const std::string& fence) {
    return fence.size() >= 3 && fence.find_first_not_of('`') == std::string::npos;
}

bool IsInclude(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '#') return false;
    const size_t word = line.find_first_not_of(" \t", first + 1);
    return word != std::string::npos && line.compare(word, 7, "include") == 0;
}

bool IsWholeFile(const CBlock& block) {
    for (const std::string& line : block.lines)
        if (StartsWith(line, "int main(") || StartsWith(line, "TEST(")) return true;
    return false;
}

// A C++ string literal holding text.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " README.md OUTPUT.cpp [HEADER...]\n";
        return 2;
    }
    const std::string readme = argv[1];
    std::ifstream in(readme);
    if (!in) {
        std::cerr << argv[0] << ": cannot read " << readme << "\n";
        return 1;
    }
    std::vector<CBlock> blocks;
    bool inCpp = false, inOther = false;
    size_t indent = 0;  // the opening fence's, taken off each line of its block (a list item's)
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string trimmed = TrimEnd(line);
        const size_t margin = std::min(trimmed.find_first_not_of(' '), trimmed.size());
        const std::string fence = trimmed.substr(margin);
        if (inCpp) {
            if (IsClosingFence(fence)) {
                inCpp = false;
            } else {
                blocks.back().lines.push_back(trimmed.substr(std::min(margin, indent)));
            }
        } else if (inOther) {
            inOther = !IsClosingFence(fence);
        } else if (fence == "```cpp" || fence == "```c++") {
            inCpp = true;
            indent = margin;
            blocks.push_back(CBlock{number + 1, {}});
        } else if (StartsWith(fence, "```")) {
            inOther = true;
        }
    }
    if (inCpp || inOther) {
        std::cerr << readme << ": a code block is not closed\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Written by kestrova_readme_snippets from " << readme << ": do not edit.\n";
    for (const CBlock& block : blocks) {
        for (size_t i = 0; i < block.lines.size(); ++i)
            if (IsInclude(block.lines[i]))
                out << "#line " << block.firstLine + i << ' ' << Quoted(readme) << '\n'
                    << block.lines[i] << '\n';
    }
    for (int i = 3; i < argc; ++i) out << "#include <" << argv[i] << ">\n";
    for (const CBlock& block : blocks) {
        const bool file = IsWholeFile(block);
        out << "\nnamespace readme_line_" << block.firstLine << " {\n";
        if (!file) out << "void Snippet() {\n";
        for (size_t i = 0; i < block.lines.size(); ++i) {
            out << "#line " << block.firstLine + i << ' ' << Quoted(readme) << '\n';
            if (!IsInclude(block.lines[i])) out << block.lines[i];
            out << '\n';
        }
        if (!file) out << "}\n";
        out << "}  // namespace readme_line_" << block.firstLine << '\n';
    }

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
        std::cerr << argv[0] << ": cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
