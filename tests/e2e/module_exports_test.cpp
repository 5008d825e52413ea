// velluto.p must export the module descriptor and no other symbol.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Names of the symbols the shared object defines in its dynamic symbol table.
std::vector<std::string> definedDynamicSymbols(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    // A file that could not be opened leaves the buffer empty, so it ends here with an empty list
    // and the test fails on the count instead of reading a header that is not there.
    if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (int i = 0; i < header.e_shnum; ++i) {
        // Headers are copied out because a file offset need not be aligned for the struct; the
        // stride is the entry size the file states.
        std::memcpy(&sections[i], bytes.data() + header.e_shoff + i * header.e_shentsize,
                    sizeof(Elf64_Shdr));
    }
    for (const Elf64_Shdr &section : sections) {
        if (section.sh_type != SHT_DYNSYM) continue;
        // For a dynamic symbol table, sh_link is the index of the section holding its names.
        const Elf64_Shdr &strings = sections[section.sh_link];
        const std::size_t count = section.sh_size / sizeof(Elf64_Sym);
        for (std::size_t k = 0; k < count; ++k) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + section.sh_offset + k * sizeof(Elf64_Sym),
                        sizeof symbol);
            // Undefined entries are imports, and a zero name offset marks a nameless entry such as
            // the null symbol at index 0.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0) continue;
            names.emplace_back(bytes.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

}  // namespace

TEST(ModuleFile, ExportsOnlyTheModuleDescriptor) {
    const std::vector<std::string> names = definedDynamicSymbols(VELLUTO_MODULE_PATH);
    // The count has to stop the test, since front() on an empty vector is undefined.
    ASSERT_EQ(names.size(), 1u) << "velluto.p defines " << names.size() << " dynamic symbols";
    EXPECT_EQ(names.front(), "_mod_descrip");
}
