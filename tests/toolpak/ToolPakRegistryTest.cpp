// The add-in registry: installed flags from files in a library folder (names in any letter case), the
// add-in workbook names, and the procedures Run reaches.
#include "spreadsheet/toolpak/ToolPak.h"

#include "core/HostError.h"
#include "spreadsheet/toolpak/DescrProcedure.h"
#include "spreadsheet/toolpak/RegressProcedure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vello::toolpak {
namespace {

namespace fs = std::filesystem;

class AddInLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        m_library = fs::temp_directory_path() /
                    ("vello-toolpak-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_library / "Analysis");
    }
    void TearDown() override { fs::remove_all(m_library); }
    void addFile(const std::string& name) { std::ofstream(m_library / "Analysis" / name) << "add-in\n"; }
    std::string library() const { return m_library.string(); }

    fs::path m_library;
};

TEST_F(AddInLibrary, EachAddInIsInstalledByItsOwnFile) {
    EXPECT_FALSE(isAddInInstalled(library(), "Analysis ToolPak"));
    EXPECT_FALSE(isAddInInstalled(library(), "Analysis ToolPak - VBA"));
    addFile("ANALYS32.XLL");
    EXPECT_TRUE(isAddInInstalled(library(), "Analysis ToolPak"));
    EXPECT_FALSE(isAddInInstalled(library(), "Analysis ToolPak - VBA"));
    addFile("atpvbaen.xlam"); // another letter case than the add-in's own name
    EXPECT_TRUE(isAddInInstalled(library(), "Analysis ToolPak - VBA"));
}

TEST_F(AddInLibrary, MissingLibraryFolderMeansNotInstalled) {
    EXPECT_FALSE(isAddInInstalled(library() + "/nowhere", "Analysis ToolPak"));
}

TEST_F(AddInLibrary, UnknownTitleIsRefused) {
    try {
        isAddInInstalled(library(), "Solver Add-in");
        FAIL() << "no error";
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "There is no add-in titled Solver Add-in.");
    }
    // Titles are matched exactly, as the add-in list holds them.
    EXPECT_THROW(isAddInInstalled(library(), "analysis toolpak"), HostError);
}

TEST(ToolPakRegistry, AddInWorkbookFileNames) {
    for (const char* name : {"atpvbaen.xlam", "ATPVBAEN.XLAM", "atpvbaen.xla", "AtpVbaEn.Xla"})
        EXPECT_TRUE(isAddInWorkbookFile(name)) << name;
    for (const char* name : {"", "atpvbaen", "atpvbaen.xlsx", "analys32.xll", "xatpvbaen.xla"})
        EXPECT_FALSE(isAddInWorkbookFile(name)) << name;
}

TEST(ToolPakRegistry, ProceduresByQualifiedName) {
    EXPECT_EQ(findProcedure("atpvbaen.xlam!Descr"), &runDescr);
    EXPECT_EQ(findProcedure("ATPVBAEN.XLAM!Regress"), &runRegress);
    EXPECT_EQ(findProcedure("atpvbaen.xla!REGRESS"), &runRegress);
    for (const char* name : {"Descr", "atpvbaen.xlam!", "atpvbaen.xlam!Anova1", "book1.xlsx!Descr",
                             "atpvbaen.xlam!Descr!", "!Descr"})
        EXPECT_EQ(findProcedure(name), nullptr) << name;
}

} // namespace
} // namespace vello::toolpak
