// Writes the Johab-to-KS table of the Hangul keyboard as a C++ source:
// every Johab code of a syllable or a lone jamo that iconv turns into a
// KS X 1001 Hangul character (0xB0A1..0xC8FE) or compatibility jamo
// (0xA4A1..0xA4D3).
//   johab_table_maker <output.cpp>
#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Row {
    unsigned johab;
    unsigned ks;
};

bool IsKsHangul(unsigned ks)
{
    const unsigned lead = ks >> 8;
    const unsigned trail = ks & 0xFF;
    if (ks >= 0xA4A1 && ks <= 0xA4D3)
        return true;
    return lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE;
}

// The KS code of one Johab code, 0 when iconv has none.
unsigned ToKs(iconv_t convert, unsigned johab)
{
    char in[2] = { static_cast<char>(johab >> 8), static_cast<char>(johab & 0xFF) };
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    if (iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (sizeof out - outLeft != 2)
        return 0;
    return (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: johab_table_maker <output.cpp>\n");
        return 2;
    }
    iconv_t convert = iconv_open("CP949", "JOHAB");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        std::perror("johab_table_maker: iconv JOHAB to CP949");
        return 1;
    }
    std::vector<Row> rows;
    // Bit 15, then five bits each of initial, medial and final.
    for (unsigned initial = 1; initial <= 20; ++initial) {
        for (unsigned medial = 2; medial <= 29; ++medial) {
            for (unsigned final = 1; final <= 29; ++final) {
                const unsigned johab = 0x8000 | (initial << 10) | (medial << 5) | final;
                const unsigned ks = ToKs(convert, johab);
                if (ks != 0 && IsKsHangul(ks))
                    rows.push_back({ johab, ks });
            }
        }
    }
    iconv_close(convert);
    const std::string path = argv[1];
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return 1;
    std::fprintf(file, "// Written by johab_table_maker at build time.\n#include \"Viewer/skin/keys/JohabKsTable.h\"\n\n");
    std::fprintf(file, "const JohabKsRow kJohabKsTable[] = {\n");
    for (const Row& row : rows)
        std::fprintf(file, "    { 0x%04X, 0x%04X },\n", row.johab, row.ks);
    std::fprintf(file, "};\nconst int kJohabKsRows = %zu;\n", rows.size());
    if (std::fclose(file) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
        return 1;
    std::printf("johab_table_maker: %zu rows\n", rows.size());
    return 0;
}
