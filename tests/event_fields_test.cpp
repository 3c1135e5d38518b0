// docs/recording.md's event table, parsed, is the field table the recordings are written and
// read with: the same types under the same names and numbers, the same versions, the same
// fields in the same order with the same sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/event_fields.h"

namespace {

struct CDocRow {
    std::vector<std::pair<std::string, Uint32>> types;  // name, number
    Uint32 since = 0;
    std::vector<std::pair<std::string, std::string>> fields;  // name, size as written
};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The rows of the table whose head is "| type | since | fields after type and time stamp |",
// up to its "any other" row.
std::vector<CDocRow> DocRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<CDocRow> rows;
    std::string line;
    while (std::getline(in, line) && line.rfind("| type | since |", 0) != 0) {
    }
    std::getline(in, line);  // the rule under the head
    const std::regex type(R"(`(SDL_[A-Z_]+)` 0x([0-9A-F]+))");
    while (std::getline(in, line) && line.rfind('|', 0) == 0) {
        std::vector<std::string> cells;
        std::stringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 3) {
            ADD_FAILURE() << "a row of fewer than three cells: " << line;
            continue;
        }
        if (cells[0].find("any other") != std::string::npos) break;
        CDocRow row;
        for (std::sregex_iterator i(cells[0].begin(), cells[0].end(), type), end; i != end; ++i)
            row.types.emplace_back((*i)[1], static_cast<Uint32>(std::stoul((*i)[2], nullptr, 16)));
        row.since = static_cast<Uint32>(std::stoul(cells[1]));
        std::stringstream fields(cells[2]);
        for (std::string field; std::getline(fields, field, ',');) {
            field = Trim(field);
            const size_t space = field.rfind(' ');
            row.fields.emplace_back(field.substr(0, space), field.substr(space + 1));
        }
        rows.push_back(row);
    }
    return rows;
}

// A field's size as the docs write it: "4", or "1+n" and "4+n" for a length and its bytes.
std::string SizeAsWritten(const CEventField& field) {
    const std::string size = std::to_string(field.size);
    return field.kind == CFieldKind::kNumber ? size : size + "+n";
}

TEST(EventFields, TheDocsTableIsTheFieldTable) {
    const std::vector<CDocRow> rows = DocRows(KESTROVA_DOCS "/recording.md");
    ASSERT_EQ(static_cast<int>(rows.size()), EventLayoutCount())
        << "rows in docs/recording.md's event table";
    for (int i = 0; i < EventLayoutCount(); ++i) {
        const CEventLayout& layout = EventLayouts()[i];
        const CDocRow& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE("row " + std::to_string(i + 1));
        ASSERT_EQ(static_cast<int>(row.types.size()), layout.TypeCount());
        for (int t = 0; t < layout.TypeCount(); ++t) {
            EXPECT_EQ(row.types[static_cast<size_t>(t)].second, layout.types[t]);
            EXPECT_STREQ(row.types[static_cast<size_t>(t)].first.c_str(),
                         EventTypeName(layout.types[t]));
        }
        EXPECT_EQ(row.since, layout.since);
        ASSERT_EQ(static_cast<int>(row.fields.size()), layout.FieldCount());
        for (int f = 0; f < layout.FieldCount(); ++f) {
            EXPECT_EQ(row.fields[static_cast<size_t>(f)].first, layout.fields[f].name);
            EXPECT_EQ(row.fields[static_cast<size_t>(f)].second, SizeAsWritten(layout.fields[f]));
        }
    }
}

// Each version keeps the fields of its own layouts only: version 1 nothing of what came in 2.
TEST(EventFields, AVersionKeepsTheFieldsOfItsLayoutsOnly) {
    struct Row {
        Uint32 type, version;
        bool kept;
    } rows[] = {
        {SDL_MOUSEMOTION, 1, true},
        {SDL_MOUSEMOTION, 2, true},
        {SDL_CONTROLLERBUTTONDOWN, 1, false},
        {SDL_CONTROLLERBUTTONDOWN, 2, true},
        {SDL_DROPFILE, 1, false},
        {SDL_DROPFILE, 2, true},
        {SDL_QUIT, 2, false},
        {SDL_USEREVENT, 2, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FindEventLayout(row.type, row.version) != nullptr, row.kept)
            << std::hex << row.type << " in version " << row.version;
}

}  // namespace
