// Build step: checks the carried HEX file and writes it, scrambled, as the
// C++ source of CarriedImageText. Fails the build on a bad record.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hex_check.h"
#include "scramble.h"

int main(int argc, char** argv)
{
    // Exit status 2 is for wrong usage. Status 1 is for unreadable, invalid or unscramblable
    // input, or a failed write.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IMAGE.hex OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    // Binary mode, so the text is checked and scrambled exactly as stored, line ends included.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::string error;
    // The check runs before the scramble, so a bad record fails the build with the checker's own
    // message.
    if (!updater::CheckHexText(text, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string stored;
    if (!updater::ScrambleText(text, &stored)) {
        std::fprintf(stderr, "%s: a character the substitution lacks\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Generated from " << argv[1] << " by quelta_hex_scramble.\n"
        << "#include \"carried_image.h\"\n\nnamespace updater {\n\nchar CarriedImageText[] = {";
    // Each stored byte is printed as a decimal number, 24 to a line. Stored codes run from 10 to
    // 70, so int() never prints a negative value; code 10, for example, prints as 10,.
    for (size_t i = 0; i < stored.size(); ++i) out << (i % 24 == 0 ? "\n    " : " ") << int(stored[i]) << ',';
    out << "\n};\nconst size_t CarriedImageLength = " << stored.size() << ";\n\n}  // namespace updater\n";
    // A failed write leaves the stream's state bad, so checking once at the end fails the build
    // for any of them.
    return out.good() ? 0 : 1;
}
